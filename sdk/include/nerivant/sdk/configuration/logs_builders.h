#pragma once

#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::inline v1::sdk::configuration
{
// Fills the four logs slots a standard registry holds, in this order,
// replacing what they held: the batch and simple log record processors, the
// logger configurator and the logger provider. Log record exporter slots
// are left to the exporter libraries.
//
// The processor builders take the record's values (the batch processor's
// four numbers always win over the NRVT_BATCH_LOG_* environment) and refuse
// a null exporter with an UnsupportedException naming the processor.
//
// The logger configurator gives each logger the config of the first
// "loggers" entry whose name pattern ("*" any run, "?" one character)
// matches its name, else "default_config"; a minimum severity maps to the
// SDK severity one above the record's number (trace 0 becomes 1, fatal4 23
// becomes 24).
//
// The logger provider builder takes the processors in file order, the
// limits ("limits" first, then the root "attribute_limits", else 128
// attributes of unlimited length) and the logger configurator (always
// through the registry, every logger enabled by default). It refuses a
// context without registry or resource ("LoggerProviderBuilderContext must
// have non-null registry and resource."), and a null processor or
// configurator from a builder, with an UnsupportedException naming it.
void RegisterDefaultLogsBuilders(Registry *registry);
}  // namespace nerivant::inline v1::sdk::configuration
