/*
 * Fills a configuration registry with the builders of the exporters shipped here. It passes the
 * same registry to each exporter library's own registration function, and each of those fills its
 * own slots.
 */
#include "nerivant/exporters/shipped/shipped_exporters.h"

#include "nerivant/exporters/console/console_log_record_exporter.h"
#include "nerivant/exporters/console/console_metric_exporter.h"
#include "nerivant/exporters/console/console_span_exporter.h"
#include "nerivant/exporters/nwp_file/nwp_file_exporter.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_exporters.h"
#include "nerivant/exporters/nwp_http/nwp_http_exporters.h"
#include "nerivant/exporters/prometheus/prometheus_exporter.h"

namespace nerivant::inline v1::exporter
{
// Each nwp http and grpc call fills three slots (span, push metric and log record), as the test
// shows. Every other call fills one slot.
void RegisterShippedExporters(sdk::configuration::Registry *registry)
{
  // One line per exporter registration; a new exporter library adds its own.
  console::RegisterConsoleSpanExporterBuilder(registry);
  console::RegisterConsolePushMetricExporterBuilder(registry);
  console::RegisterConsoleLogRecordExporterBuilder(registry);
  exporters::nwp::RegisterNwpHttpExporterBuilders(registry);
  exporters::nwp::RegisterNwpGrpcExporterBuilders(registry);
  nwp_file::RegisterNwpFileSpanExporterBuilder(registry);
  nwp_file::RegisterNwpFilePushMetricExporterBuilder(registry);
  nwp_file::RegisterNwpFileLogRecordExporterBuilder(registry);
  prometheus::RegisterPrometheusPullMetricExporterBuilder(registry);
}
}  // namespace nerivant::inline v1::exporter
