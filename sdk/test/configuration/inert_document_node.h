/*
 * Implements every DocumentNode query with a fixed empty answer: no location, no key, false, zero
 * or empty scalars, null content, no children and no properties. Getters that take a fallback
 * return that fallback unchanged. The required and optional variants return zero, empty, null or
 * nullopt rather than failing. A subclass that overrides one method therefore sees every other
 * call answered as if the document held nothing there.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"

namespace nerivant::sdk::configuration::testing
{
// A node without content: every getter returns its default or nothing.
// Tests derive from it to observe one behaviour without a real document.
class InertDocumentNode : public DocumentNode
{
public:
  DocumentNodeLocation Location() const override { return {}; }
  std::string Key() const override { return {}; }
  bool AsBoolean() const override { return false; }
  std::size_t AsInteger() const override { return 0; }
  double AsDouble() const override { return 0; }
  std::string AsString() const override { return {}; }
  // Reports null even though the scalar getters above still return false, zero or empty, so a
  // caller that tests IsNull first never reads them.
  bool IsNull() const override { return true; }
  // Required lookups return null here rather than raising a missing-key error, so code under test
  // must cope with a null child on its own.
  std::unique_ptr<DocumentNode> GetRequiredChildNode(const std::string &) const override
  {
    return nullptr;
  }
  std::unique_ptr<DocumentNode> GetChildNode(const std::string &) const override { return nullptr; }
  bool GetRequiredBoolean(const std::string &) const override { return false; }
  // Each defaulted getter returns the caller's own default, so a test can recognise it in the
  // result.
  bool GetBoolean(const std::string &, bool value) const override { return value; }
  std::size_t GetRequiredInteger(const std::string &) const override { return 0; }
  std::size_t GetInteger(const std::string &, std::size_t value) const override { return value; }
  std::optional<std::size_t> GetOptionalInteger(const std::string &) const override
  {
    return std::nullopt;
  }
  int64_t GetSignedInteger(const std::string &, int64_t value) const override { return value; }
  double GetRequiredDouble(const std::string &) const override { return 0; }
  double GetDouble(const std::string &, double value) const override { return value; }
  std::string GetRequiredString(const std::string &) const override { return {}; }
  std::string GetString(const std::string &, const std::string &value) const override
  {
    return value;
  }
  DocumentNodeConstIterator begin() const override { return DocumentNodeConstIterator(nullptr); }
  DocumentNodeConstIterator end() const override { return DocumentNodeConstIterator(nullptr); }
  // No children: GetChild returns null for every index, so a caller trusting an index from
  // elsewhere gets null rather than a node.
  std::size_t num_children() const override { return 0; }
  std::unique_ptr<DocumentNode> GetChild(std::size_t) const override { return nullptr; }
  PropertiesNodeConstIterator begin_properties() const override
  {
    return PropertiesNodeConstIterator(nullptr);
  }
  PropertiesNodeConstIterator end_properties() const override
  {
    return PropertiesNodeConstIterator(nullptr);
  }
};
}  // namespace nerivant::sdk::configuration::testing
