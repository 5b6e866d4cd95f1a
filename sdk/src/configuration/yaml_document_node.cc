/*
 * Exposes one node of a parsed YAML tree through the DocumentNode interface, addressing it by its
 * index in a YamlTree reached through its YamlDocument. Each YamlDocumentNode keeps the document,
 * the tree, the node index and a depth, and every child it hands out is a new node object one
 * level deeper. Named getters find a map entry by key, read its scalar text, run it through
 * DoSubstitution and then convert it. The two iterator implementations walk a parent's children by
 * position and resolve a child only when it is dereferenced. Lookups report to the tree's usage
 * hooks, which record only while a usage record is attached.
 */
#include "nerivant/sdk/configuration/yaml_document_node.h"

#include <stdexcept>
#include <string_view>

#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document.h"
#include "yaml_tree.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Named lookups stop here: a configuration has no business being deeper, and
// a walker following names cannot be led arbitrarily far.
constexpr std::size_t kMaxLookupDepth = 100;

// Thrown by both iterators when they are dereferenced at a position with no child, such as the end
// position.
const char kIteratorLost[] = "iterator is lost";

// Every node handed out, whether by name, by index or by an iterator, is built here, so the depth
// it passes is the only thing that tracks nesting.
std::unique_ptr<DocumentNode> MakeNode(const YamlDocument *document,
                                       std::uint32_t index,
                                       std::size_t depth)
{
  return std::make_unique<YamlDocumentNode>(document, index, depth);
}

// The child at `position` of node `parent`, or kNoNode when there is none.
std::uint32_t ChildAt(const YamlDocument *document, std::uint32_t parent, std::size_t position)
{
  // A null document gives kNoNode rather than a dereference, but the constructor below still reads
  // `document->Tree()`, so a YamlDocumentNode itself needs a non-null document.
  if (document == nullptr)
  {
    return YamlDocumentNode::kNoNode;
  }
  const YamlTree &tree       = document->Tree();
  const YamlTree::Node &node = tree.nodes[parent];
  // ChildCount is 0 for a scalar, so every position misses on a scalar; on a sequence of 3 items,
  // position 3 returns kNoNode.
  if (position >= tree.ChildCount(node))
  {
    return YamlDocumentNode::kNoNode;
  }
  // The slot is marked only on a hit, so usage reports count only entries that were actually
  // resolved.
  tree.MarkRead(node, static_cast<std::uint32_t>(position));
  return tree.Child(node, static_cast<std::uint32_t>(position));
}
}  // namespace

YamlDocumentNode::YamlDocumentNode(const YamlDocument *document,
                                   std::uint32_t index,
                                   std::size_t depth)
    : document_(document), tree_(&document->Tree()), index_(index), depth_(depth)
{
}

DocumentNodeLocation YamlDocumentNode::Location() const
{
  return document_->Location(index_);
}

std::string YamlDocumentNode::Key() const
{
  // kNone marks a node that is not a map value, such as the root or a sequence item.
  const std::uint32_t key = tree_->nodes[index_].key;
  if (key == YamlTree::kNone)
  {
    throw InvalidSchemaException(Location(), "Yaml: no key");
  }
  return std::string(tree_->KeyText(key));
}

DocumentNodeLocation YamlDocumentNode::KeyLocation() const
{
  const std::uint32_t key = tree_->nodes[index_].key;
  if (key == YamlTree::kNone)
  {
    throw InvalidSchemaException(Location(), "Yaml: no key");
  }
  return document_->KeyLocation(key);
}

bool YamlDocumentNode::AsBoolean() const
{
  // The three conversions go through AsString, so they also substitute and throw on a map or a
  // sequence.
  return BooleanFromString(AsString());
}

std::size_t YamlDocumentNode::AsInteger() const
{
  return IntegerFromString(AsString());
}

double YamlDocumentNode::AsDouble() const
{
  return DoubleFromString(AsString());
}

std::string YamlDocumentNode::AsString() const
{
  const YamlTree::Node &node = tree_->nodes[index_];
  // A null-flagged scalar passes this check and yields its own text.
  if (node.kind != YamlTree::Kind::kScalar)
  {
    throw InvalidSchemaException(Location(), "Yaml: not scalar");
  }
  return DoSubstitution(std::string(tree_->ScalarText(node)));
}

bool YamlDocumentNode::IsNull() const
{
  // Only the flag is tested, so a map or a sequence never reports null.
  return (tree_->nodes[index_].flags & YamlTree::kNull) != 0;
}

DocumentNodeKind YamlDocumentNode::Kind() const
{
  switch (tree_->nodes[index_].kind)
  {
    case YamlTree::Kind::kMap:
      return DocumentNodeKind::kMap;
    case YamlTree::Kind::kSequence:
      return DocumentNodeKind::kSequence;
    case YamlTree::Kind::kScalar:
      break;
  }
  return DocumentNodeKind::kScalar;
}

std::uint32_t YamlDocumentNode::FindChild(const std::string &name) const
{
  const YamlTree &tree       = *tree_;
  const YamlTree::Node &node = tree.nodes[index_];
  // The read is noted before the kind check, so asking a scalar or a sequence for a name is still
  // recorded as a map read, and a report can flag the wrong shape.
  tree.NoteReadAs(index_, YamlTree::Usage::kAsMap);
  if (node.kind != YamlTree::Kind::kMap)
  {
    return kNoNode;
  }
  // The scan follows entry order and returns the first key that matches, so a later duplicate key
  // is never reached. Entries without a key are skipped.
  for (std::uint32_t i = 0; i < node.size; ++i)
  {
    const std::uint32_t child = tree.Child(node, i);
    const std::uint32_t key   = tree.nodes[child].key;
    if (key != YamlTree::kNone && tree.KeyText(key) == name)
    {
      tree.MarkRead(node, i);
      return child;
    }
  }
  // Only maps reach this point, so absent names are never recorded against a scalar or a sequence.
  tree.NoteAbsent(index_, name);
  return kNoNode;
}

std::uint32_t YamlDocumentNode::FindRequiredChild(const std::string &name) const
{
  // The kind is checked first so that a non-map gets its own message; FindChild would only return
  // kNoNode here.
  if (tree_->nodes[index_].kind != YamlTree::Kind::kMap)
  {
    throw InvalidSchemaException(Location(), "Yaml: not a map, looking for: " + name);
  }
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    throw InvalidSchemaException(Location(), "Yaml: required node: " + name);
  }
  return child;
}

std::unique_ptr<DocumentNode> YamlDocumentNode::GetRequiredChildNode(const std::string &name) const
{
  // The root starts at the depth it was given, and each named step adds 1. A node at depth 99 can
  // still return a child at depth 100, but that child refuses any further named lookup. GetChild
  // and the iterators add depth without this check.
  if (depth_ >= kMaxLookupDepth)
  {
    throw InvalidSchemaException(Location(), "Yaml nested too deeply: " + name);
  }
  return MakeNode(document_, FindRequiredChild(name), depth_ + 1);
}

std::unique_ptr<DocumentNode> YamlDocumentNode::GetChildNode(const std::string &name) const
{
  if (depth_ >= kMaxLookupDepth)
  {
    throw InvalidSchemaException(Location(), "Yaml nested too deeply: " + name);
  }
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return nullptr;
  }
  return MakeNode(document_, child, depth_ + 1);
}

std::string YamlDocumentNode::ChildValue(std::uint32_t child) const
{
  // ScalarText returns an empty view for a collection, so a map or a sequence under the name reads
  // as "" here instead of throwing.
  tree_->NoteValueRead(index_, child);
  return DoSubstitution(std::string(tree_->ScalarText(tree_->nodes[child])));
}

bool YamlDocumentNode::GetRequiredBoolean(const std::string &name) const
{
  return BooleanFromString(ChildValue(FindRequiredChild(name)));
}

bool YamlDocumentNode::GetBoolean(const std::string &name, bool default_value) const
{
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return default_value;
  }
  const std::string value = ChildValue(child);
  // An empty value, including a collection read as "", falls back to the default, so only
  // non-empty text reaches the converter.
  return value.empty() ? default_value : BooleanFromString(value);
}

std::size_t YamlDocumentNode::GetRequiredInteger(const std::string &name) const
{
  return IntegerFromString(ChildValue(FindRequiredChild(name)));
}

std::size_t YamlDocumentNode::GetInteger(const std::string &name, std::size_t default_value) const
{
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return default_value;
  }
  const std::string value = ChildValue(child);
  return value.empty() ? default_value : IntegerFromString(value);
}

std::optional<std::size_t> YamlDocumentNode::GetOptionalInteger(const std::string &name) const
{
  // GetChildNode is used here, unlike the other getters, so this one is depth-limited, treats a
  // null scalar as absent, and throws through AsString when the value is a collection.
  const std::unique_ptr<DocumentNode> child = GetChildNode(name);
  if (child == nullptr || child->IsNull())
  {
    return std::nullopt;
  }
  // AsString has substituted already; substituting again would rescan the
  // environment's values for expressions.
  const std::string value = child->AsString();
  if (value.empty())
  {
    return std::nullopt;
  }
  return IntegerFromString(value);
}

int64_t YamlDocumentNode::GetSignedInteger(const std::string &name, int64_t default_value) const
{
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return default_value;
  }
  const std::string value = ChildValue(child);
  return value.empty() ? default_value : SignedIntegerFromString(value);
}

double YamlDocumentNode::GetRequiredDouble(const std::string &name) const
{
  return DoubleFromString(ChildValue(FindRequiredChild(name)));
}

double YamlDocumentNode::GetDouble(const std::string &name, double default_value) const
{
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return default_value;
  }
  const std::string value = ChildValue(child);
  return value.empty() ? default_value : DoubleFromString(value);
}

std::string YamlDocumentNode::GetRequiredString(const std::string &name) const
{
  // The required string rejects "" as well, which covers an empty scalar and a collection value.
  std::string value = ChildValue(FindRequiredChild(name));
  if (value.empty())
  {
    throw InvalidSchemaException(Location(), "Yaml: string value is empty: " + name);
  }
  return value;
}

std::string YamlDocumentNode::GetString(const std::string &name,
                                        const std::string &default_value) const
{
  const std::uint32_t child = FindChild(name);
  if (child == kNoNode)
  {
    return default_value;
  }
  std::string value = ChildValue(child);
  return value.empty() ? default_value : value;
}

DocumentNodeConstIterator YamlDocumentNode::begin() const
{
  // Only begin records the sequence read, so building the end iterator leaves no trace.
  tree_->NoteReadAs(index_, YamlTree::Usage::kAsSequence);
  return DocumentNodeConstIterator(
      std::make_unique<YamlDocumentNodeConstIteratorImpl>(document_, index_, 0, depth_));
}

DocumentNodeConstIterator YamlDocumentNode::end() const
{
  // The end position is the child count, so on a scalar begin equals end and the loop body never
  // runs.
  return DocumentNodeConstIterator(std::make_unique<YamlDocumentNodeConstIteratorImpl>(
      document_, index_, num_children(), depth_));
}

std::size_t YamlDocumentNode::num_children() const
{
  return tree_->ChildCount(tree_->nodes[index_]);
}

std::unique_ptr<DocumentNode> YamlDocumentNode::GetChild(std::size_t index) const
{
  // An index past the last child throws std::out_of_range instead of returning null.
  const std::uint32_t child = ChildAt(document_, index_, index);
  if (child == kNoNode)
  {
    throw std::out_of_range("Yaml: child index out of range");
  }
  return MakeNode(document_, child, depth_ + 1);
}

PropertiesNodeConstIterator YamlDocumentNode::begin_properties() const
{
  // Properties can be walked on a sequence too; its entries have no keys, so Name throws on the
  // first one.
  tree_->NoteReadAs(index_, YamlTree::Usage::kAsMap);
  return PropertiesNodeConstIterator(
      std::make_unique<YamlPropertiesNodeConstIteratorImpl>(document_, index_, 0, depth_));
}

PropertiesNodeConstIterator YamlDocumentNode::end_properties() const
{
  return PropertiesNodeConstIterator(std::make_unique<YamlPropertiesNodeConstIteratorImpl>(
      document_, index_, num_children(), depth_));
}

YamlDocumentNodeConstIteratorImpl::YamlDocumentNodeConstIteratorImpl(const YamlDocument *document,
                                                                     std::uint32_t parent,
                                                                     std::size_t index,
                                                                     std::size_t parent_depth)
    : document_(document), parent_(parent), index_(index), parent_depth_(parent_depth)
{
}

void YamlDocumentNodeConstIteratorImpl::Next()
{
  // Next moves the position without checking any bound; going past the end shows up only when Item
  // is called.
  ++index_;
}

std::unique_ptr<DocumentNode> YamlDocumentNodeConstIteratorImpl::Item() const
{
  const std::uint32_t child = ChildAt(document_, parent_, index_);
  if (child == YamlDocumentNode::kNoNode)
  {
    throw std::runtime_error(kIteratorLost);
  }
  return MakeNode(document_, child, parent_depth_ + 1);
}

bool YamlDocumentNodeConstIteratorImpl::Equal(const DocumentNodeConstIteratorImpl *other) const
{
  // Only positions are compared, not the parent, and the cast assumes the other iterator has the
  // same implementation type.
  return other != nullptr &&
         index_ == static_cast<const YamlDocumentNodeConstIteratorImpl *>(other)->index_;
}

YamlPropertiesNodeConstIteratorImpl::YamlPropertiesNodeConstIteratorImpl(
    const YamlDocument *document,
    std::uint32_t parent,
    std::size_t index,
    std::size_t parent_depth)
    : document_(document), parent_(parent), index_(index), parent_depth_(parent_depth)
{
}

void YamlPropertiesNodeConstIteratorImpl::Next()
{
  ++index_;
}

std::uint32_t YamlPropertiesNodeConstIteratorImpl::Current() const
{
  // The child is resolved again on each call, so calling Name and then Value marks the same slot
  // twice, which leaves the record unchanged.
  const std::uint32_t child = ChildAt(document_, parent_, index_);
  if (child == YamlDocumentNode::kNoNode)
  {
    throw std::runtime_error(kIteratorLost);
  }
  return child;
}

std::string YamlPropertiesNodeConstIteratorImpl::Name() const
{
  const std::uint32_t child = Current();
  const YamlTree &tree      = document_->Tree();
  const std::uint32_t key   = tree.nodes[child].key;
  // The location given is the value's location, because the entry has no key to point at.
  if (key == YamlTree::kNone)
  {
    throw InvalidSchemaException(document_->Location(child), "Yaml: no key");
  }
  return std::string(tree.KeyText(key));
}

std::unique_ptr<DocumentNode> YamlPropertiesNodeConstIteratorImpl::Value() const
{
  // The value carries the parent's depth plus 1, the same as a node reached by GetChildNode.
  return MakeNode(document_, Current(), parent_depth_ + 1);
}

bool YamlPropertiesNodeConstIteratorImpl::Equal(const PropertiesNodeConstIteratorImpl *other) const
{
  return other != nullptr &&
         index_ == static_cast<const YamlPropertiesNodeConstIteratorImpl *>(other)->index_;
}
}  // namespace nerivant::inline v1::sdk::configuration
