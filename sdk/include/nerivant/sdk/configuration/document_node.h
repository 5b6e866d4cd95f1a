#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
class DocumentNodeConstIterator;
class PropertiesNodeConstIterator;

// What a node holds, for code that walks values nobody has a schema for
// (the retained node of an extension component, say).
enum class DocumentNodeKind
{
  kScalar,
  kMap,
  kSequence
};

// One node of a configuration document, seen through typed questions.
//
// Every scalar a getter returns is the raw text after environment
// substitution (DoSubstitution); conversions work on the substituted text.
// Keys are returned as written, never substituted. Every error is an
// InvalidSchemaException carrying the location it concerns. Nodes are small
// handles owned by the caller; they must not outlive their document.
class DocumentNode
{
public:
  DocumentNode()                                = default;
  DocumentNode(const DocumentNode &)            = delete;
  DocumentNode &operator=(const DocumentNode &) = delete;
  virtual ~DocumentNode()                       = default;

  virtual DocumentNodeLocation Location() const = 0;

  // The key of this node when it is a map entry; throws otherwise.
  virtual std::string Key() const = 0;

  // Conversions of this node's own substituted scalar; throw for a map or
  // a sequence.
  virtual bool AsBoolean() const        = 0;
  virtual std::size_t AsInteger() const = 0;
  virtual double AsDouble() const       = 0;
  virtual std::string AsString() const  = 0;

  // A plain (unquoted) null scalar such as "key:", "~" or "null".
  virtual bool IsNull() const = 0;

  // Value of entry `name` of this map: required (throws when this is not a
  // map or the entry is missing) or optional (null in both cases).
  virtual std::unique_ptr<DocumentNode> GetRequiredChildNode(const std::string &name) const = 0;
  virtual std::unique_ptr<DocumentNode> GetChildNode(const std::string &name) const         = 0;

  // Required getters throw when the entry is missing; GetRequiredString also
  // when its substituted text is empty. Defaulted getters return the default
  // when the entry is missing or its substituted text is empty; conversion
  // errors are thrown, never replaced by the default.
  virtual bool GetRequiredBoolean(const std::string &name) const                           = 0;
  virtual bool GetBoolean(const std::string &name, bool default_value) const               = 0;
  virtual std::size_t GetRequiredInteger(const std::string &name) const                    = 0;
  virtual std::size_t GetInteger(const std::string &name, std::size_t default_value) const = 0;
  // No value when the entry is missing, null, or empty after substitution.
  virtual std::optional<std::size_t> GetOptionalInteger(const std::string &name) const   = 0;
  virtual int64_t GetSignedInteger(const std::string &name, int64_t default_value) const = 0;
  virtual double GetRequiredDouble(const std::string &name) const                        = 0;
  virtual double GetDouble(const std::string &name, double default_value) const          = 0;
  virtual std::string GetRequiredString(const std::string &name) const                   = 0;
  virtual std::string GetString(const std::string &name,
                                const std::string &default_value) const                  = 0;

  // Items of a sequence, in document order.
  virtual DocumentNodeConstIterator begin() const = 0;
  virtual DocumentNodeConstIterator end() const   = 0;

  // Number of children (map entries or sequence items; 0 for a scalar) and
  // the child at `index`, which must be below that number.
  virtual std::size_t num_children() const                                = 0;
  virtual std::unique_ptr<DocumentNode> GetChild(std::size_t index) const = 0;

  // Entries of a map, in document order.
  virtual PropertiesNodeConstIterator begin_properties() const = 0;
  virtual PropertiesNodeConstIterator end_properties() const   = 0;

  // Whether this node is a scalar (null included), a map or a sequence.
  // Default: judged by the children, so an empty map or sequence reads as a
  // scalar; a document that knows better overrides it.
  virtual DocumentNodeKind Kind() const;

  // Helpers for implementations (and for tests of them).

  // Replaces every "${NAME}", "${NAME:-default}" and "${env:NAME}" in `text`
  // with the environment's value. Substituted values are not scanned again;
  // an unterminated "${" is copied unchanged.
  std::string DoSubstitution(const std::string &text) const;
  // One expression, "${" and "}" included.
  std::string DoOneSubstitution(const std::string &expression) const;

  // Whole-text conversions of substituted text; errors are reported at
  // Location() of this node.
  bool BooleanFromString(const std::string &value) const;
  // A non-negative base-10 integer within the signed 64-bit range; the empty
  // text is 0.
  std::size_t IntegerFromString(const std::string &value) const;
  int64_t SignedIntegerFromString(const std::string &value) const;
  double DoubleFromString(const std::string &value) const;
};

class DocumentNodeConstIteratorImpl
{
public:
  virtual ~DocumentNodeConstIteratorImpl()                             = default;
  virtual void Next()                                                  = 0;
  virtual std::unique_ptr<DocumentNode> Item() const                   = 0;
  virtual bool Equal(const DocumentNodeConstIteratorImpl *other) const = 0;
};

class PropertiesNodeConstIteratorImpl
{
public:
  virtual ~PropertiesNodeConstIteratorImpl()                             = default;
  virtual void Next()                                                    = 0;
  virtual std::string Name() const                                       = 0;
  virtual std::unique_ptr<DocumentNode> Value() const                    = 0;
  virtual bool Equal(const PropertiesNodeConstIteratorImpl *other) const = 0;
};

// Iterates over the items of a sequence node. Move-only; compare only with
// iterators of the same node.
class DocumentNodeConstIterator
{
public:
  explicit DocumentNodeConstIterator(std::unique_ptr<DocumentNodeConstIteratorImpl> impl)
      : impl_(std::move(impl))
  {
  }
  DocumentNodeConstIterator(DocumentNodeConstIterator &&)            = default;
  DocumentNodeConstIterator &operator=(DocumentNodeConstIterator &&) = default;

  bool operator==(const DocumentNodeConstIterator &other) const
  {
    return impl_->Equal(other.impl_.get());
  }
  bool operator!=(const DocumentNodeConstIterator &other) const { return !(*this == other); }

  std::unique_ptr<DocumentNode> operator*() const { return impl_->Item(); }

  DocumentNodeConstIterator &operator++()
  {
    impl_->Next();
    return *this;
  }

private:
  std::unique_ptr<DocumentNodeConstIteratorImpl> impl_;
};

// Iterates over the entries of a map node. Move-only; compare only with
// iterators of the same node.
class PropertiesNodeConstIterator
{
public:
  explicit PropertiesNodeConstIterator(std::unique_ptr<PropertiesNodeConstIteratorImpl> impl)
      : impl_(std::move(impl))
  {
  }
  PropertiesNodeConstIterator(PropertiesNodeConstIterator &&)            = default;
  PropertiesNodeConstIterator &operator=(PropertiesNodeConstIterator &&) = default;

  bool operator==(const PropertiesNodeConstIterator &other) const
  {
    return impl_->Equal(other.impl_.get());
  }
  bool operator!=(const PropertiesNodeConstIterator &other) const { return !(*this == other); }

  std::string Name() const { return impl_->Name(); }
  std::unique_ptr<DocumentNode> Value() const { return impl_->Value(); }

  PropertiesNodeConstIterator &operator++()
  {
    impl_->Next();
    return *this;
  }

private:
  std::unique_ptr<PropertiesNodeConstIteratorImpl> impl_;
};
}  // namespace nerivant::inline v1::sdk::configuration
