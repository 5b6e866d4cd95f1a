#include "yaml_usage.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "nerivant/sdk/configuration/yaml_document_node.h"
#include "yaml_tree.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Levenshtein distance with adjacent transpositions counted as one edit, the
// typo users make most ("schedule_dealy").
std::size_t EditDistance(std::string_view a, std::string_view b)
{
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
  {
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i)
  {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
    {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
      {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

class UnknownKeyCollector
{
public:
  explicit UnknownKeyCollector(const YamlDocument &document)
      : document_(document), tree_(document.Tree()), usage_(*tree_.usage)
  {
  }

  void Walk(std::uint32_t index)
  {
    if (usage_.retained[index] != 0)
    {
      return;
    }
    const YamlTree::Node &node = tree_.nodes[index];
    for (std::uint32_t i = 0; i < tree_.ChildCount(node); ++i)
    {
      const std::uint32_t child = tree_.Child(node, i);
      if (node.kind == YamlTree::Kind::kMap && usage_.slot_read[node.begin + i] == 0)
      {
        Report(index, tree_.nodes[child].key);
      }
      else
      {
        Walk(child);
      }
    }
  }

  std::vector<UnknownKey> Take() { return std::move(unknown_); }

private:
  void Report(std::uint32_t map, std::uint32_t key)
  {
    // An anchored map read through several aliases shows its entries once.
    if (key == YamlTree::kNone || !reported_.insert(key).second)
    {
      return;
    }
    const std::string_view text = tree_.KeyText(key);
    const std::size_t threshold = std::max<std::size_t>(2, text.size() / 3);
    std::size_t best            = threshold + 1;
    std::string suggestion;
    for (const auto &[asked_map, name] : usage_.absent)
    {
      if (asked_map != map || name == text)
      {
        continue;
      }
      const std::size_t distance = EditDistance(text, name);
      if (distance < best)
      {
        best       = distance;
        suggestion = name;
      }
    }
    unknown_.push_back(UnknownKey{document_.KeyLocation(key), std::string(text), suggestion});
  }

  const YamlDocument &document_;
  const YamlTree &tree_;
  const YamlTree::Usage &usage_;
  std::unordered_set<std::uint32_t> reported_;
  std::vector<UnknownKey> unknown_;
};
}  // namespace

void EnableUsageTracking(const YamlDocument &document)
{
  const YamlTree &tree = document.Tree();
  tree.usage           = std::make_unique<YamlTree::Usage>();
  tree.usage->slot_read.assign(tree.children.size(), 0);
  tree.usage->retained.assign(tree.nodes.size(), 0);
}

void MarkRetained(const DocumentNode &node)
{
  const auto *yaml_node = dynamic_cast<const YamlDocumentNode *>(&node);
  if (yaml_node == nullptr)
  {
    return;
  }
  const YamlTree &tree = yaml_node->document()->Tree();
  if (tree.usage)
  {
    tree.usage->retained[yaml_node->index()] = 1;
  }
}

std::vector<UnknownKey> CollectUnknownKeys(const YamlDocument &document)
{
  if (!document.Tree().usage)
  {
    return {};
  }
  UnknownKeyCollector collector(document);
  collector.Walk(0);
  return collector.Take();
}
}  // namespace nerivant::inline v1::sdk::configuration
