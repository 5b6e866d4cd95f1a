/*
 * Registers the nwp gRPC span, push metric and log record builders in turn. Each call fills a
 * different registry slot through its own setter, so the order of the three calls does not change
 * the result.
 */
#include "nerivant/exporters/nwp_grpc/nwp_grpc_exporters.h"

#include "nerivant/exporters/nwp_grpc/nwp_grpc_log_record_exporter.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_metric_exporter.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_span_exporter.h"

namespace nerivant::inline v1::exporters::nwp
{
void RegisterNwpGrpcExporterBuilders(sdk::configuration::Registry *registry)
{
  RegisterNwpGrpcSpanExporterBuilder(registry);
  RegisterNwpGrpcPushMetricExporterBuilder(registry);
  RegisterNwpGrpcLogRecordExporterBuilder(registry);
}
}  // namespace nerivant::inline v1::exporters::nwp
