#include "yaml_usage.h"

#include <algorithm>
#include <cstdint>
#include <string>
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

std::string KeyPlace(const DocumentNodeLocation &location)
{
  return std::to_string(location.line) + ":" + std::to_string(location.col);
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
        Report(index, i);
      }
      else
      {
        Walk(child);
      }
    }
  }

  std::vector<Diagnostic> Take() { return std::move(found_); }

private:
  // Entry `position` of `map`, which nothing read.
  void Report(std::uint32_t map, std::uint32_t position)
  {
    const YamlTree::Node &node = tree_.nodes[map];
    const std::uint32_t key    = tree_.nodes[tree_.Child(node, position)].key;
    // An anchored map read through several aliases shows its entries once.
    if (key == YamlTree::kNone || !reported_.insert(key).second)
    {
      return;
    }
    const std::string_view text = tree_.KeyText(key);
    for (std::uint32_t earlier = 0; earlier < position; ++earlier)
    {
      const std::uint32_t other = tree_.nodes[tree_.Child(node, earlier)].key;
      if (other != YamlTree::kNone && tree_.KeyText(other) == text)
      {
        Add(key, "duplicate key '" + std::string(text) + "': the first one, at " +
                     KeyPlace(document_.KeyLocation(other)) + ", wins");
        return;
      }
    }
    std::vector<std::string_view> asked;
    for (const auto &[asked_map, name] : usage_.absent)
    {
      if (asked_map == map)
      {
        asked.push_back(name);
      }
    }
    std::string message               = "unknown key '" + std::string(text) + "'";
    const std::string likely_intended = LikelySpelling(text, asked);
    if (!likely_intended.empty())
    {
      message += " (did you mean '" + likely_intended + "'?)";
    }
    Add(key, message);
  }

  void Add(std::uint32_t key, std::string message)
  {
    found_.push_back(
        Diagnostic{document_.KeyLocation(key), DiagnosticSeverity::kWarning, std::move(message)});
  }

  const YamlDocument &document_;
  const YamlTree &tree_;
  const YamlTree::Usage &usage_;
  std::unordered_set<std::uint32_t> reported_;
  std::vector<Diagnostic> found_;
};
}  // namespace

std::string LikelySpelling(std::string_view written,
                           const std::vector<std::string_view> &candidates)
{
  const std::size_t threshold = std::max<std::size_t>(2, written.size() / 3);
  std::size_t best            = threshold + 1;
  std::string_view closest;
  for (const std::string_view candidate : candidates)
  {
    if (candidate == written)
    {
      return {};
    }
    const std::size_t distance = EditDistance(written, candidate);
    if (distance < best)
    {
      best    = distance;
      closest = candidate;
    }
  }
  return std::string(closest);
}

void EnableUsageTracking(const YamlDocument &document)
{
  const YamlTree &tree = document.Tree();
  tree.usage           = std::make_unique<YamlTree::Usage>();
  tree.usage->slot_read.assign(tree.children.size(), 0);
  tree.usage->retained.assign(tree.nodes.size(), 0);
  tree.usage->read_as.assign(tree.nodes.size(), 0);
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

std::vector<Diagnostic> CollectUnknownKeys(const YamlDocument &document)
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
