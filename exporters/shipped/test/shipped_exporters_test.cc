// RegisterShippedExporters fills the slots of the exporters that ship, and
// only those.

#include "nerivant/exporters/shipped/shipped_exporters.h"

#include <gtest/gtest.h>

#include "nerivant/sdk/configuration/registry.h"

// A single registration must leave a non-null builder in all thirteen shipped exporter slots.
TEST(ShippedExportersTest, FillsTheSlotsOfShippedExportersOnly)
{
  nerivant::sdk::configuration::Registry registry;
  nerivant::exporter::RegisterShippedExporters(&registry);
  EXPECT_NE(registry.GetConsoleSpanBuilder(), nullptr);
  EXPECT_NE(registry.GetConsolePushMetricExporterBuilder(), nullptr);
  EXPECT_NE(registry.GetConsoleLogRecordBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpHttpSpanBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpHttpPushMetricExporterBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpHttpLogRecordBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpGrpcSpanBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpGrpcPushMetricExporterBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpGrpcLogRecordBuilder(), nullptr);
  EXPECT_NE(registry.GetPrometheusPullMetricExporterBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpFileSpanBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpFilePushMetricExporterBuilder(), nullptr);
  EXPECT_NE(registry.GetNwpFileLogRecordBuilder(), nullptr);
  // Nothing but exporters.
  EXPECT_EQ(registry.GetTracerProviderBuilder(), nullptr);
  EXPECT_EQ(registry.GetBatchLogRecordProcessorBuilder(), nullptr);
}
