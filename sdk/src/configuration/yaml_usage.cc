/*
 * Reports the map entries of a YAML document that no lookup read, once usage tracking is on.
 * EnableUsageTracking sizes zeroed flag arrays to the tree, lookups elsewhere fill them, and
 * MarkRetained flags subtrees that builders own. CollectUnknownKeys walks the tree from the root
 * with an UnknownKeyCollector. The collector skips retained nodes, descends into entries that were
 * read, and turns each unread entry into one warning: a duplicate of an earlier key, or an unknown
 * key with a suggestion drawn from names the parser looked for in the same map. Collection returns
 * nothing if tracking was never enabled.
 */
#include "yaml_usage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Three rolling rows: `before` is row i-2, which the transposition step needs, `previous` is row
  // i-1, and `current` is the row being filled.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
  {
    // Row 0 is the cost of building the first j characters of b from nothing: j insertions.
    previous[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i)
  {
    // Column 0 is the cost of deleting the first i characters of a.
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j)
    {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      // The cheapest of a deletion, an insertion, and a substitution or match.
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swapped adjacent pair costs one edit from row i-2, so "ab" against "ba" gives 1 instead
      // of 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
      {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    // Rotates the rows so that row i becomes `previous` and row i-1 becomes `before`; the old
    // `before` is reused as `current` and is fully overwritten.
    before.swap(previous);
    previous.swap(current);
  }
  // After the last swap the final row is in `previous`; for an empty `a` the loop never runs and
  // the result is b.size().
  return previous[b.size()];
}

// Formats a key position as "line:col" for the duplicate-key message.
std::string KeyPlace(const DocumentNodeLocation &location)
{
  return std::to_string(location.line) + ":" + std::to_string(location.col);
}

// One-shot collector: construct it on a tracked document, call Walk on the root, then Take the
// warnings.
class UnknownKeyCollector
{
public:
  // Dereferences tree_.usage, so tracking must already be on; CollectUnknownKeys checks this
  // before constructing.
  explicit UnknownKeyCollector(const YamlDocument &document)
      : document_(document), tree_(document.Tree()), usage_(*tree_.usage)
  {
    // Groups the failed lookups by map node, so suggestions only come from names asked of the same
    // map.
    for (const auto &[map, name] : usage_.absent)
    {
      asked_[map].push_back(name);
    }
  }

  // Depth-first in child order, so warnings come out in document order; a retained node stops the
  // descent for its whole subtree.
  void Walk(std::uint32_t index)
  {
    if (usage_.retained[index] != 0)
    {
      return;
    }
    const YamlTree::Node &node = tree_.nodes[index];
    // The first entry of each key in this map, as lookups find it.
    std::unordered_map<std::string_view, std::uint32_t> first_of;
    for (std::uint32_t i = 0; i < tree_.ChildCount(node); ++i)
    {
      const std::uint32_t child = tree_.Child(node, i);
      const std::uint32_t key   = tree_.nodes[child].key;
      // Children of non-map nodes, and children without a key, have no read flag of their own and
      // are always descended into.
      if (node.kind != YamlTree::Kind::kMap || key == YamlTree::kNone)
      {
        Walk(child);
        continue;
      }
      // emplace keeps the first entry for each key text; a failed insert means an earlier entry
      // has the same key, and `first->second` is that entry's key node.
      const auto [first, inserted] = first_of.emplace(tree_.KeyText(key), key);
      // Read flags are kept per slot of the flat children array, found at the map's begin offset
      // plus the child's position.
      if (usage_.slot_read[node.begin + i] != 0)
      {
        Walk(child);
      }
      else
      {
        // An unread entry is not descended into, so nothing below it gets its own warning.
        Report(index, key, inserted ? YamlTree::kNone : first->second);
      }
    }
  }

  // Moves the warnings out; call it once, after Walk.
  std::vector<Diagnostic> Take() { return std::move(found_); }

private:
  // The entry of `map` under `key`, which nothing read; `first` is the key of
  // an earlier entry with the same text, or kNone.
  void Report(std::uint32_t map, std::uint32_t key, std::uint32_t first)
  {
    // An anchored map read through several aliases shows its entries once.
    if (!reported_.insert(key).second)
    {
      // This key node has already produced its warning.
      return;
    }
    const std::string_view text = tree_.KeyText(key);
    // A duplicate gets no spelling suggestion; the message points to the entry that lookups
    // return.
    if (first != YamlTree::kNone)
    {
      Add(key, "duplicate key '" + std::string(text) + "': the first one, at " +
                   KeyPlace(document_.KeyLocation(first)) + ", wins");
      return;
    }
    std::string message = "unknown key '" + std::string(text) + "'";
    // A suggestion is only possible when the parser looked for some name in this map and did not
    // find it.
    if (const auto asked = asked_.find(map); asked != asked_.end())
    {
      // An empty result means no name was close enough, or the written key was itself one of the
      // names looked for.
      const std::string likely_intended = LikelySpelling(text, asked->second);
      if (!likely_intended.empty())
      {
        message += " (did you mean '" + likely_intended + "'?)";
      }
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
  // What the parser asked each map for in vain, by map node.
  std::unordered_map<std::uint32_t, std::vector<std::string_view>> asked_;
  // Key nodes that already have a warning.
  std::unordered_set<std::uint32_t> reported_;
  std::vector<Diagnostic> found_;
};
}  // namespace

// The threshold is a third of the length but at least 2: "schedule_dealy" (14 characters) allows 4
// edits, "delay" allows 2.
std::string LikelySpelling(std::string_view written,
                           const std::vector<std::string_view> &candidates)
{
  const std::size_t threshold = std::max<std::size_t>(2, written.size() / 3);
  // Starting one above the threshold lets only distances within it win; the strict `<` below keeps
  // the earliest of equally close candidates.
  std::size_t best            = threshold + 1;
  std::string_view closest;
  for (const std::string_view candidate : candidates)
  {
    if (candidate == written)
    {
      // An exact match means the written key is a name that exists, so no suggestion is given.
      return {};
    }
    const std::size_t distance = EditDistance(written, candidate);
    if (distance < best)
    {
      best    = distance;
      closest = candidate;
    }
  }
  // `closest` stays empty when no candidate came within the threshold.
  return std::string(closest);
}

// Replaces any earlier usage record; every flag starts at zero, with one read flag per child slot
// and one retained flag and one read_as value per node.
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
  // Nodes of other document types are ignored.
  const auto *yaml_node = dynamic_cast<const YamlDocumentNode *>(&node);
  if (yaml_node == nullptr)
  {
    return;
  }
  const YamlTree &tree = yaml_node->document()->Tree();
  // Without tracking there are no flag arrays to write to.
  if (tree.usage)
  {
    tree.usage->retained[yaml_node->index()] = 1;
  }
}

std::vector<Diagnostic> CollectUnknownKeys(const YamlDocument &document)
{
  // Without tracking nothing was recorded, so no key can be called unread.
  if (!document.Tree().usage)
  {
    return {};
  }
  UnknownKeyCollector collector(document);
  // Node 0 is the walk's starting point, the root.
  collector.Walk(0);
  return collector.Take();
}
}  // namespace nerivant::inline v1::sdk::configuration
