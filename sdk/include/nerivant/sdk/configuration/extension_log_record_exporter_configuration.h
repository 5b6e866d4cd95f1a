#pragma once

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A log record exporter named by the user, built by the builder registered
// under `name`, which reads its own settings from `node`.
class ExtensionLogRecordExporterConfiguration : public LogRecordExporterConfiguration
{
public:
  void Accept(LogRecordExporterConfigurationVisitor *visitor) const override;

  std::string name;                    // the key the user wrote it under
  std::unique_ptr<DocumentNode> node;  // its unparsed value; valid while the Configuration lives
};
}  // namespace nerivant::inline v1::sdk::configuration
