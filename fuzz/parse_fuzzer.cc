// Arbitrary bytes as a configuration text.
//
// 1. The document layer: the text is read as a YAML document and every node
//    reachable from the root is visited through the DocumentNode interface,
//    asking each one every question a reader may ask. Only
//    InvalidSchemaException may come out of a question; any other exception
//    escapes and is reported as a crash.
// 2. The entry points: YamlConfigurationParser::ParseString, and for every
//    configuration that results ConfiguredSdk::Create with a registry holding
//    the default builders, then Install and UnInstall. Neither entry point
//    may throw, whatever the text.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/document.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace
{
using nerivant::sdk::configuration::ConfiguredSdk;
using nerivant::sdk::configuration::DocumentNode;
using nerivant::sdk::configuration::InvalidSchemaException;
using nerivant::sdk::configuration::Registry;
using nerivant::sdk::configuration::YamlConfigurationParser;
using nerivant::sdk::configuration::YamlDocument;
namespace internal_log = nerivant::sdk::common::internal_log;

const std::string kSource = "fuzz.yaml";

// Visiting stops after this many nodes: aliases may legitimately expand a
// small text to many nodes, and the fuzzer is after variety, not volume.
constexpr std::size_t kMaxVisitedNodes = 20000;

// Composes nothing and prints nothing; installed so that a configuration's
// own log_level (which ConfiguredSdk::Create makes process-wide) cannot turn
// the fuzzer's output into a flood.
class DiscardLogHandler final : public internal_log::LogHandler
{
public:
  void Handle(internal_log::LogLevel,
              const char *,
              int,
              const char *,
              const nerivant::sdk::common::AttributeMap &) noexcept override
  {
  }
};

[[noreturn]] void Fail(const char *what)
{
  std::fprintf(stderr, "parse_fuzzer: %s\n", what);
  std::abort();
}

// Runs `question`; a schema error is an acceptable answer.
template <class Question>
void Ask(Question question)
{
  try
  {
    question();
  }
  catch (const InvalidSchemaException &e)
  {
    (void)e.location.ToString();
  }
}

void Visit(const DocumentNode &node, std::size_t &budget)
{
  if (budget == 0)
  {
    return;
  }
  --budget;

  (void)node.Location().ToString();
  (void)node.IsNull();
  Ask([&] { (void)node.Key(); });
  Ask([&] { (void)node.AsString(); });
  Ask([&] { (void)node.AsBoolean(); });
  Ask([&] { (void)node.AsInteger(); });
  Ask([&] { (void)node.AsDouble(); });

  const std::size_t count = node.num_children();
  std::size_t items       = 0;
  for (auto it = node.begin(); it != node.end(); ++it)
  {
    if (items++ == count)
    {
      Fail("a sequence iterator goes past num_children()");
    }
    (void)(*it)->Location();
  }
  if (items != count)
  {
    Fail("a sequence iterator stops before num_children()");
  }

  for (std::size_t i = 0; i < count; ++i)
  {
    Visit(*node.GetChild(i), budget);
  }

  // Entries by name: the name an entry is listed under must find an entry.
  Ask(
      [&]
      {
        for (auto it = node.begin_properties(); it != node.end_properties(); ++it)
        {
          const std::string name = it.Name();
          (void)it.Value();
          Ask(
              [&]
              {
                if (node.GetChildNode(name) == nullptr)
                {
                  Fail("GetChildNode misses an entry that iteration lists");
                }
                (void)node.GetRequiredChildNode(name);
              });
          Ask([&] { (void)node.GetString(name, "default"); });
          Ask([&] { (void)node.GetRequiredString(name); });
          Ask([&] { (void)node.GetBoolean(name, true); });
          Ask([&] { (void)node.GetRequiredBoolean(name); });
          Ask([&] { (void)node.GetInteger(name, 7); });
          Ask([&] { (void)node.GetRequiredInteger(name); });
          Ask([&] { (void)node.GetOptionalInteger(name); });
          Ask([&] { (void)node.GetSignedInteger(name, -7); });
          Ask([&] { (void)node.GetDouble(name, 0.5); });
          Ask([&] { (void)node.GetRequiredDouble(name); });
        }
      });
  // A name no entry has.
  Ask(
      [&]
      {
        if (node.GetChildNode("\x01no such key") != nullptr)
        {
          Fail("GetChildNode finds a key that is not there");
        }
      });
}

void CheckDocument(const std::string &content)
{
  std::unique_ptr<nerivant::sdk::configuration::Document> document =
      YamlDocument::Parse(kSource, content);
  if (document)
  {
    std::size_t budget = kMaxVisitedNodes;
    Visit(*document->GetRootNode(), budget);
  }
}

void CheckEntryPoints(const std::string &content)
{
  const auto model = YamlConfigurationParser::ParseString(kSource, content);
  if (!model)
  {
    return;
  }
  auto sdk = ConfiguredSdk::Create(std::make_shared<Registry>(), model);
  if (sdk)
  {
    sdk->Install();
    sdk->UnInstall();
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  internal_log::GlobalLogHandler::SetLogLevel(internal_log::LogLevel::None);
  internal_log::GlobalLogHandler::SetLogHandler(std::make_shared<DiscardLogHandler>());

  // Variables the dictionary names, so that substitution inside the text
  // reaches values of every kind, including one that looks like an
  // expression itself (it must arrive as plain text).
  ::setenv("NRVT_FUZZ_VERSION", "1.1", 1);
  ::setenv("NRVT_FUZZ_BOOL", "true", 1);
  ::setenv("NRVT_FUZZ_INT", "42", 1);
  ::setenv("NRVT_FUZZ_DOUBLE", "0.25", 1);
  ::setenv("NRVT_FUZZ_TEXT", "a: [b, {c: d}]", 1);
  ::setenv("NRVT_FUZZ_EXPR", "${NRVT_FUZZ_INT}", 1);
  ::setenv("NRVT_FUZZ_EMPTY", "", 1);
  ::unsetenv("NRVT_FUZZ_UNSET");
  ::unsetenv("NRVT_CONFIG_FILE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
  const std::string content(reinterpret_cast<const char *>(data), size);
  CheckDocument(content);
  CheckEntryPoints(content);
  return 0;
}
