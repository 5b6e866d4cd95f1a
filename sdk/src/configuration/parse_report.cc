#include "nerivant/sdk/configuration/parse_report.h"

#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include "configuration_file.h"
#include "configuration_lint.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"
#include "yaml_usage.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Lends a document to the parser, which takes ownership of what it is
// given: the report keeps the document itself, to place an error in it
// after the parse has failed.
class LentDocument : public Document
{
public:
  explicit LentDocument(Document &document) : document_(document) {}
  std::unique_ptr<DocumentNode> GetRootNode() override { return document_.GetRootNode(); }

private:
  Document &document_;
};

Diagnostic ErrorWithoutPlace(const std::string &source, std::string message)
{
  return Diagnostic{DocumentNodeLocation{0, 0, 0, source}, DiagnosticSeverity::kError,
                    std::move(message)};
}

// The diagnostic of the exception in flight; called from a catch block.
Diagnostic CurrentError(const std::string &source)
{
  try
  {
    throw;
  }
  catch (const InvalidSchemaException &e)
  {
    return Diagnostic{e.location, DiagnosticSeverity::kError, e.what()};
  }
  catch (const std::exception &e)
  {
    return ErrorWithoutPlace(source, e.what());
  }
  catch (...)
  {
    return ErrorWithoutPlace(source, "unknown failure");
  }
}

// Warnings in file order; those at one place keep the order they were found in.
void SortByPlace(std::vector<Diagnostic> &diagnostics)
{
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic &a, const Diagnostic &b) {
                     return std::tie(a.location.line, a.location.col) <
                            std::tie(b.location.line, b.location.col);
                   });
}
}  // namespace

const char *DiagnosticSeverityName(DiagnosticSeverity severity) noexcept
{
  switch (severity)
  {
    case DiagnosticSeverity::kError:
      return "error";
    case DiagnosticSeverity::kWarning:
      return "warning";
    case DiagnosticSeverity::kNote:
      return "note";
  }
  return "error";
}

ParseReport ParseStringWithReport(const std::string &source, const std::string &content)
{
  ParseReport report;
  report.source = source;
  std::unique_ptr<YamlDocument> document;
  try
  {
    document = LoadYamlDocument(source, content);
    EnableUsageTracking(*document);
  }
  catch (...)
  {
    report.diagnostics.push_back(CurrentError(source));
    return report;
  }
  try
  {
    ConfigurationParser parser;
    report.model                 = parser.Parse(std::make_unique<LentDocument>(*document));
    report.diagnostics           = CollectUnknownKeys(*document);
    std::vector<Diagnostic> lint = LintConfiguration(*report.model, *document);
    report.diagnostics.insert(report.diagnostics.end(), lint.begin(), lint.end());
    SortByPlace(report.diagnostics);
    // Extension records hold nodes of the document itself; from here on the
    // model owns it.
    report.model->document = std::move(document);
  }
  catch (...)
  {
    report.model.reset();
    report.diagnostics.clear();
    const Diagnostic error = CurrentError(source);
    try
    {
      report.diagnostics = ExplainError(error, *document);
    }
    catch (const std::exception &)  // no memory to explain it
    {
      report.diagnostics.assign(1, error);
    }
  }
  return report;
}

ParseReport ParseFileWithReport(const std::string &file)
{
  const std::string name              = ResolveConfigurationFileName(file);
  const ConfigurationFileContent read = ReadConfigurationFile(name);
  if (!read.content)
  {
    ParseReport report;
    report.source     = name;
    report.unreadable = true;
    report.diagnostics.push_back(ErrorWithoutPlace(name, "cannot read the file: " + read.problem));
    return report;
  }
  return ParseStringWithReport(name, *read.content);
}
}  // namespace nerivant::inline v1::sdk::configuration
