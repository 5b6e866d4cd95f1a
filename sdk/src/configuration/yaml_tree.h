#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nerivant::inline v1::sdk::configuration
{
// The resolved, immutable form of one YAML document.
//
// Every node lives in one array and is addressed by its index; the children
// of a collection occupy a contiguous run of `children`, so the i-th child
// of any node is one array read away. All scalar text (values and keys)
// lives in one buffer. Aliases are separate node records that share the
// anchored collection's run of children, and merge keys are already folded
// into the maps that use them, so readers never see either.
//
// 32-bit indexes keep a node at 28 bytes; the builder refuses input whose
// text, node count or child count would not fit.
struct YamlTree
{
  static constexpr std::uint32_t kNone = UINT32_MAX;

  enum class Kind : std::uint8_t
  {
    kScalar,
    kMap,
    kSequence
  };

  // Node flags.
  static constexpr std::uint8_t kNull = 1;  // a plain scalar spelled as YAML's null
  // The value of a «<<» entry while its map is being read; the entry is
  // replaced by the merged ones before any reader can see it.
  static constexpr std::uint8_t kMergeValue = 2;

  // Lines and columns from 1, as editors show them; offset in bytes from 0.
  struct Mark
  {
    std::uint32_t offset;
    std::uint32_t line;
    std::uint32_t col;
  };

  struct Node
  {
    std::uint32_t begin;  // scalar: first byte in `text`; collection: first slot in `children`
    std::uint32_t size;   // scalar: bytes of text; collection: number of children
    std::uint32_t key;    // index in `keys` when this node is a map value, else kNone
    Kind kind;
    std::uint8_t flags;
    Mark mark;
  };

  // The key of a map entry, kept apart from its value so that values which
  // are no map entries pay nothing for it.
  struct Key
  {
    std::uint32_t begin;
    std::uint32_t size;
    Mark mark;
  };

  // What readers did with the tree, recorded only when a parse report asks
  // for it (unknown keys, values of the wrong shape, the place of an error),
  // so ordinary parses pay one test per lookup. Slots are positions in
  // `children`: one per (map, entry), even for merged entries.
  struct Usage
  {
    // How a node was read, per node.
    static constexpr std::uint8_t kAsMap      = 1;  // asked for an entry by name
    static constexpr std::uint8_t kAsSequence = 2;  // walked as a list of items

    std::vector<std::uint8_t> slot_read;
    std::vector<std::pair<std::uint32_t, std::string>> absent;  // (map node, name asked)
    std::vector<std::uint8_t> retained;  // per node: its content is a builder's to read
    std::vector<std::uint8_t> read_as;   // per node: kAsMap | kAsSequence
    // The value a named getter read last, and the node it was read from.
    std::uint32_t last_value_parent{kNone};
    std::uint32_t last_value{kNone};
  };

  std::vector<Node> nodes;  // nodes[0] is the root
  std::vector<Key> keys;
  std::vector<std::uint32_t> children;
  std::string text;

  std::string_view ScalarText(const Node &node) const noexcept
  {
    return node.kind == Kind::kScalar ? std::string_view(text.data() + node.begin, node.size)
                                      : std::string_view();
  }

  std::string_view KeyText(std::uint32_t key) const noexcept
  {
    return std::string_view(text.data() + keys[key].begin, keys[key].size);
  }

  // Children of a scalar: none.
  std::uint32_t ChildCount(const Node &node) const noexcept
  {
    return node.kind == Kind::kScalar ? 0 : node.size;
  }

  std::uint32_t Child(const Node &node, std::uint32_t position) const noexcept
  {
    return children[node.begin + position];
  }

  // The entry at `position` of a collection was looked at.
  void MarkRead(const Node &node, std::uint32_t position) const noexcept
  {
    if (usage)
    {
      usage->slot_read[node.begin + position] = 1;
    }
  }

  // Node `node` was read as a map or a sequence (Usage::kAsMap, kAsSequence).
  void NoteReadAs(std::uint32_t node, std::uint8_t how) const noexcept
  {
    if (usage)
    {
      usage->read_as[node] |= how;
    }
  }

  // A named getter of node `parent` reads the text of node `value`.
  void NoteValueRead(std::uint32_t parent, std::uint32_t value) const noexcept
  {
    if (usage)
    {
      usage->last_value_parent = parent;
      usage->last_value        = value;
    }
  }

  // Map `map` was asked for `name`, which it does not have.
  void NoteAbsent(std::uint32_t map, const std::string &name) const
  {
    if (usage)
    {
      usage->absent.emplace_back(map, name);
    }
  }

  mutable std::unique_ptr<Usage> usage;
};
}  // namespace nerivant::inline v1::sdk::configuration
