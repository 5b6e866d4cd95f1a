// Uses the installed configuration libraries as nrvt-config does: a parse
// report with its warnings, and the shape of a retained extension value.
#include "nerivant/sdk/configuration/extension_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/sdk/configuration/simple_span_processor_configuration.h"

// Runs the installed configuration parser on an inline YAML document and exits 0 only when the
// parse yields a model with exactly one diagnostic, a warning, and the first span processor is a
// simple processor whose exporter is an extension configuration whose kept node has a "hosts"
// child that is a sequence.
int main()
{
  namespace cfg = nerivant::sdk::configuration;
  const cfg::ParseReport report =
      cfg::ParseStringWithReport("consumer.yaml",
                                 "file_format: \"1.1\"\n"
                                 "tracer_provider:\n"
                                 "  processors: [{simple: {exporter: {vendor: {hosts: [a, b]}}}}]\n"
                                 "unknown: 1\n");
  if (!report.model || report.diagnostics.size() != 1 ||
      report.diagnostics[0].severity != cfg::DiagnosticSeverity::kWarning)
  {
    return 1;
  }
  // A reference dynamic_cast throws std::bad_cast on a type mismatch, so a wrong parsed type ends
  // the program instead of returning 1.
  const auto &processor = dynamic_cast<const cfg::SimpleSpanProcessorConfiguration &>(
      *report.model->tracer_provider->processors[0]);
  const auto &exporter =
      dynamic_cast<const cfg::ExtensionSpanExporterConfiguration &>(*processor.exporter);
  const auto hosts = exporter.node->GetChildNode("hosts");
  return hosts && hosts->Kind() == cfg::DocumentNodeKind::kSequence ? 0 : 1;
}
