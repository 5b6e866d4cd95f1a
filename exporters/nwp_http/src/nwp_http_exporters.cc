/*
 * Fills a registry's three nwp_http exporter slots, for spans, push metrics and log records, in
 * one call by running each signal's own registration function in turn.
 */
#include "nerivant/exporters/nwp_http/nwp_http_exporters.h"

#include "nerivant/exporters/nwp_http/nwp_http_log_record_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_metric_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_span_exporter.h"

namespace nerivant::inline v1::exporters::nwp
{
void RegisterNwpHttpExporterBuilders(sdk::configuration::Registry *registry)
{
  RegisterNwpHttpSpanExporterBuilder(registry);
  RegisterNwpHttpPushMetricExporterBuilder(registry);
  RegisterNwpHttpLogRecordExporterBuilder(registry);
}
}  // namespace nerivant::inline v1::exporters::nwp
