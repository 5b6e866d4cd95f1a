#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
class YamlDocument;
struct YamlTree;

// A handle on one node of a YamlDocument: the document, the node's index in
// its tree and the depth at which it was reached. Copies nothing; must not
// outlive the document.
//
// Named lookups (GetChildNode, GetRequiredChildNode) refuse to start from a
// depth of 100 or more, so at most 100 levels are reachable by name. Every
// node made from another (by name, index or iterator) is one level deeper.
// Named scalar getters substitute and convert on this node, so their errors
// carry this node's location; As...() carry the node's own.
class YamlDocumentNode : public DocumentNode
{
public:
  static constexpr std::uint32_t kNoNode = UINT32_MAX;

  YamlDocumentNode(const YamlDocument *document, std::uint32_t index, std::size_t depth);

  DocumentNodeLocation Location() const override;
  std::string Key() const override;

  bool AsBoolean() const override;
  std::size_t AsInteger() const override;
  double AsDouble() const override;
  std::string AsString() const override;
  bool IsNull() const override;

  std::unique_ptr<DocumentNode> GetRequiredChildNode(const std::string &name) const override;
  std::unique_ptr<DocumentNode> GetChildNode(const std::string &name) const override;

  bool GetRequiredBoolean(const std::string &name) const override;
  bool GetBoolean(const std::string &name, bool default_value) const override;
  std::size_t GetRequiredInteger(const std::string &name) const override;
  std::size_t GetInteger(const std::string &name, std::size_t default_value) const override;
  std::optional<std::size_t> GetOptionalInteger(const std::string &name) const override;
  int64_t GetSignedInteger(const std::string &name, int64_t default_value) const override;
  double GetRequiredDouble(const std::string &name) const override;
  double GetDouble(const std::string &name, double default_value) const override;
  std::string GetRequiredString(const std::string &name) const override;
  std::string GetString(const std::string &name, const std::string &default_value) const override;

  DocumentNodeConstIterator begin() const override;
  DocumentNodeConstIterator end() const override;
  std::size_t num_children() const override;
  // Throws std::out_of_range when `index` is not below num_children().
  std::unique_ptr<DocumentNode> GetChild(std::size_t index) const override;
  PropertiesNodeConstIterator begin_properties() const override;
  PropertiesNodeConstIterator end_properties() const override;

  // Exact, empty collections included.
  DocumentNodeKind Kind() const override;

  // Where this node's key stands; "Yaml: no key" when it is no map entry.
  DocumentNodeLocation KeyLocation() const;

  // Index of the first entry of this map whose key equals `name` byte for
  // byte, without a depth check. FindChild gives kNoNode when this is not a
  // map or has no such entry; FindRequiredChild throws instead.
  std::uint32_t FindChild(const std::string &name) const;
  std::uint32_t FindRequiredChild(const std::string &name) const;

  const YamlDocument *document() const noexcept { return document_; }
  std::uint32_t index() const noexcept { return index_; }
  std::size_t depth() const noexcept { return depth_; }

private:
  // The scalar text of `child`, substituted here so that errors carry this
  // node's location; a map or a sequence has no text and reads as empty.
  std::string ChildValue(std::uint32_t child) const;

  const YamlDocument *document_;
  const YamlTree *tree_;
  std::uint32_t index_;
  std::size_t depth_;
};

// Walks the children of one node as sequence items.
class YamlDocumentNodeConstIteratorImpl : public DocumentNodeConstIteratorImpl
{
public:
  YamlDocumentNodeConstIteratorImpl(const YamlDocument *document,
                                    std::uint32_t parent,
                                    std::size_t index,
                                    std::size_t parent_depth);

  void Next() override;
  // Throws std::runtime_error("iterator is lost") past the last child.
  std::unique_ptr<DocumentNode> Item() const override;
  // Compares positions only: both iterators must walk the same node.
  bool Equal(const DocumentNodeConstIteratorImpl *other) const override;

private:
  const YamlDocument *document_;
  std::uint32_t parent_;
  std::size_t index_;
  std::size_t parent_depth_;
};

// Walks the children of one node as map entries.
class YamlPropertiesNodeConstIteratorImpl : public PropertiesNodeConstIteratorImpl
{
public:
  YamlPropertiesNodeConstIteratorImpl(const YamlDocument *document,
                                      std::uint32_t parent,
                                      std::size_t index,
                                      std::size_t parent_depth);

  void Next() override;
  // Both throw std::runtime_error("iterator is lost") past the last entry;
  // Name() throws "Yaml: no key" for a child that is no map entry.
  std::string Name() const override;
  std::unique_ptr<DocumentNode> Value() const override;
  bool Equal(const PropertiesNodeConstIteratorImpl *other) const override;

private:
  // The child at the current position; "iterator is lost" past the end.
  std::uint32_t Current() const;

  const YamlDocument *document_;
  std::uint32_t parent_;
  std::size_t index_;
  std::size_t parent_depth_;
};
}  // namespace nerivant::inline v1::sdk::configuration
