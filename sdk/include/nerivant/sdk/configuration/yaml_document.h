#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/document.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
struct YamlTree;
class YamlDocument;

std::unique_ptr<YamlDocument> LoadYamlDocument(const std::string &source,
                                               const std::string &content);

// A configuration text read as one YAML document.
//
// Anchors, aliases and merge keys are resolved while reading, so the tree
// that nodes see is plain maps, sequences and scalars. Input that would make
// reading or a later walk expensive is refused: nesting deeper than 256
// levels, aliases and merges that add more than 100,000 nodes, aliases to
// undefined or enclosing anchors, non-scalar keys, several documents.
class YamlDocument : public Document
{
public:
  // The document, or null after one Error log line naming the place and the
  // problem. `source` is the file name every location carries. The content is
  // copied; the caller's string need not outlive the document. Never throws.
  static std::unique_ptr<Document> Parse(const std::string &source, const std::string &content);

  ~YamlDocument() override;

  // The root node, depth 0. A text without any document reads as a null
  // scalar, so that a required lookup in it fails like any non-map root.
  std::unique_ptr<DocumentNode> GetRootNode() override;

  // Where tree node `node`, or the key `key` of a map entry, stands.
  DocumentNodeLocation Location(std::uint32_t node) const;
  DocumentNodeLocation KeyLocation(std::uint32_t key) const;

  const YamlTree &Tree() const noexcept { return *tree_; }

private:
  // Parse without the catch-all: throws InvalidSchemaException with the
  // place of the problem (for tools that report rather than log).
  friend std::unique_ptr<YamlDocument> LoadYamlDocument(const std::string &source,
                                                        const std::string &content);

  YamlDocument(std::string source, std::unique_ptr<YamlTree> tree);

  std::string source_;
  std::unique_ptr<const YamlTree> tree_;
};
}  // namespace nerivant::inline v1::sdk::configuration
