#include "nerivant/sdk/configuration/yaml_document.h"

#include <yaml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/yaml_document_node.h"
#include "yaml_tree.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using Kind                    = YamlTree::Kind;
using Mark                    = YamlTree::Mark;
constexpr std::uint32_t kNone = YamlTree::kNone;

// Open collections allowed around any node, aliases resolved.
constexpr std::size_t kMaxNesting = 256;
// Nodes that aliases may add on top of those written in the text. Bounds both
// the reading and any later walk of the resolved tree.
constexpr std::uint64_t kMaxExpansion = 100000;
// Positions are 32-bit and one past the last byte must fit too.
constexpr std::size_t kMaxContent = UINT32_MAX - 1;

const char kTooDeep[]       = "Yaml: nesting deeper than 256 levels";
const char kTooManyNodes[]  = "Yaml: aliases and merges expand to more than 100000 nodes";
const char kKeyNotScalar[]  = "Yaml: mapping key is not a scalar";
const char kTooLarge[]      = "Yaml: text too large, more than 4294967294 bytes or entries";
const char kBadMergeValue[] = "Yaml: merge value is not a map or a sequence of maps";

DocumentNodeLocation MakeLocation(const Mark &mark, const std::string &source)
{
  DocumentNodeLocation location;
  location.offset   = mark.offset;
  location.line     = mark.line;
  location.col      = mark.col;
  location.filename = source;
  return location;
}

bool IsNullText(std::string_view text) noexcept
{
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

bool IsContinuationByte(unsigned char byte) noexcept
{
  return (byte & 0xC0) == 0x80;
}

// One libyaml parser, released on every path out of the parse.
class EventParser
{
public:
  EventParser()
  {
    if (yaml_parser_initialize(&parser_) == 0)
    {
      throw std::bad_alloc();
    }
  }
  EventParser(const EventParser &)            = delete;
  EventParser &operator=(const EventParser &) = delete;
  ~EventParser() { yaml_parser_delete(&parser_); }

  yaml_parser_t *get() noexcept { return &parser_; }

private:
  yaml_parser_t parser_;
};

// One event, released whether or not reading it succeeded.
struct Event
{
  Event()                         = default;
  Event(const Event &)            = delete;
  Event &operator=(const Event &) = delete;
  ~Event() { yaml_event_delete(&event); }

  yaml_event_t event{};
};

// Builds a YamlTree from libyaml's events in one pass. Nothing is ever
// copied per alias or merge beyond a node record and a run of child
// indexes, and both are bounded by kMaxExpansion.
class TreeBuilder
{
public:
  TreeBuilder(const std::string &source, const std::string &content)
      : source_(source), tree_(std::make_unique<YamlTree>())
  {
    // A byte-order mark is no part of the text; reading after it keeps the
    // first line's columns as an editor shows them.
    std::string_view text(content);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
    {
      text.remove_prefix(3);
      base_ = 3;
    }
    data_   = reinterpret_cast<const unsigned char *>(text.data());
    length_ = text.size();

    unsigned char all_bits = 0;
    for (unsigned char byte : text)
    {
      all_bits |= byte;
    }
    ascii_ = all_bits < 0x80;
  }

  std::unique_ptr<YamlTree> Build()
  {
    if (base_ + length_ > kMaxContent)
    {
      Fail(Mark{0, 1, 1}, kTooLarge);
    }
    // A configuration is mostly short entries; these guesses avoid most
    // regrowth without committing memory that is never touched.
    tree_->text.reserve(length_);
    tree_->nodes.reserve(length_ / 16 + 1);
    tree_->keys.reserve(length_ / 24 + 1);
    tree_->children.reserve(length_ / 16 + 1);

    EventParser parser;
    // Offsets are byte positions in this text: no other encoding is read.
    yaml_parser_set_encoding(parser.get(), YAML_UTF8_ENCODING);
    yaml_parser_set_input_string(parser.get(), data_, length_);

    for (bool done = false; !done;)
    {
      Event holder;
      if (yaml_parser_parse(parser.get(), &holder.event) == 0)
      {
        ThrowParserError(*parser.get());
      }
      const yaml_event_t &event = holder.event;
      switch (event.type)
      {
        case YAML_DOCUMENT_START_EVENT:
          if (++documents_ > 1)
          {
            Fail(ToMark(event.start_mark), "Yaml: more than one document");
          }
          break;
        case YAML_SCALAR_EVENT:
          OnScalar(event);
          break;
        case YAML_ALIAS_EVENT:
          OnAlias(event);
          break;
        case YAML_SEQUENCE_START_EVENT:
          OnCollectionStart(Kind::kSequence, event.data.sequence_start.anchor, event.start_mark);
          break;
        case YAML_MAPPING_START_EVENT:
          OnCollectionStart(Kind::kMap, event.data.mapping_start.anchor, event.start_mark);
          break;
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT:
          OnCollectionEnd();
          break;
        case YAML_STREAM_END_EVENT:
          done = true;
          break;
        default:
          break;
      }
    }

    if (tree_->nodes.empty())
    {
      // No document at all (an empty text, or only comments).
      AddNode(Kind::kScalar, 0, 0, kNone, YamlTree::kNull, Mark{base_, 1, 1});
    }
    return std::move(tree_);
  }

private:
  struct Anchor
  {
    Kind kind;
    bool open;            // a collection whose end has not been read yet
    std::uint8_t flags;   // scalar: its flags
    std::uint32_t node;   // collection: its node
    std::uint32_t begin;  // scalar: its text
    std::uint32_t size;
    std::uint32_t height;  // levels of collections, 0 for a scalar
    std::uint64_t logical_size;
  };

  // One open collection.
  struct Frame
  {
    std::uint32_t node;
    std::uint32_t first_pending;  // its children so far are pending_[first_pending..]
    bool is_map;
    bool expect_key{true};
    bool value_is_merge{false};  // the key just read is a plain «<<»
    bool has_merge{false};
    std::uint32_t key{kNone};  // the key waiting for its value
    std::uint32_t height{0};   // tallest child
    std::uint64_t logical_size{1};
    Anchor *anchor{nullptr};
  };

  void OnScalar(const yaml_event_t &event)
  {
    const auto &scalar = event.data.scalar;
    const Mark mark    = ToMark(event.start_mark);
    const std::string_view value(reinterpret_cast<const char *>(scalar.value), scalar.length);
    const bool plain          = scalar.style == YAML_PLAIN_SCALAR_STYLE;
    const std::uint8_t flags  = plain && IsNullText(value) ? YamlTree::kNull : 0;
    const std::uint32_t begin = AppendText(value, mark);
    const auto size           = static_cast<std::uint32_t>(value.size());

    if (ExpectingKey())
    {
      Frame &frame         = frames_.back();
      frame.key            = AddKey(begin, size, mark);
      frame.expect_key     = false;
      frame.value_is_merge = plain && value == "<<";
    }
    else
    {
      Complete(AddNode(Kind::kScalar, begin, size, TakeKey(), flags, mark), 1, 0);
    }

    if (scalar.anchor != nullptr)
    {
      anchors_[reinterpret_cast<const char *>(scalar.anchor)] =
          Anchor{Kind::kScalar, false, flags, kNone, begin, size, 0, 1};
    }
  }

  void OnAlias(const yaml_event_t &event)
  {
    const Mark mark = ToMark(event.start_mark);
    const std::string name(reinterpret_cast<const char *>(event.data.alias.anchor));
    const auto found = anchors_.find(name);
    if (found == anchors_.end())
    {
      Fail(mark, "Yaml: undefined alias: " + name);
    }
    const Anchor &anchor = found->second;
    if (anchor.open)
    {
      Fail(mark, "Yaml: alias refers to a collection that contains it: " + name);
    }

    if (ExpectingKey())
    {
      if (anchor.kind != Kind::kScalar)
      {
        Fail(mark, kKeyNotScalar);
      }
      Frame &frame         = frames_.back();
      frame.key            = AddKey(anchor.begin, anchor.size, mark);
      frame.expect_key     = false;
      frame.value_is_merge = false;
      return;
    }

    expansion_ += anchor.logical_size;
    if (expansion_ > kMaxExpansion)
    {
      Fail(mark, kTooManyNodes);
    }
    if (frames_.size() + anchor.height > kMaxNesting)
    {
      Fail(mark, kTooDeep);
    }

    std::uint32_t node;
    if (anchor.kind == Kind::kScalar)
    {
      node = AddNode(Kind::kScalar, anchor.begin, anchor.size, TakeKey(), anchor.flags, mark);
    }
    else
    {
      // Shares the anchored collection's children; only key and place differ.
      const YamlTree::Node target = tree_->nodes[anchor.node];
      node = AddNode(target.kind, target.begin, target.size, TakeKey(), 0, mark);
    }
    Complete(node, anchor.logical_size, anchor.height);
  }

  void OnCollectionStart(Kind kind, const yaml_char_t *anchor_name, const yaml_mark_t &start)
  {
    const Mark mark = ToMark(start);
    if (frames_.size() >= kMaxNesting)
    {
      Fail(mark, kTooDeep);
    }
    if (ExpectingKey())
    {
      Fail(mark, kKeyNotScalar);
    }
    const std::uint32_t node = AddNode(kind, 0, 0, TakeKey(), 0, mark);
    Frame frame{node, static_cast<std::uint32_t>(pending_.size()), kind == Kind::kMap};
    if (anchor_name != nullptr)
    {
      Anchor &anchor = anchors_[reinterpret_cast<const char *>(anchor_name)];
      anchor         = Anchor{kind, true, 0, node, 0, 0, 0, 0};
      frame.anchor   = &anchor;  // map values keep their address
    }
    frames_.push_back(frame);
  }

  void OnCollectionEnd()
  {
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.has_merge)
    {
      FoldMerges(frame);
    }

    auto &children          = tree_->children;
    const std::size_t count = pending_.size() - frame.first_pending;
    YamlTree::Node &node    = tree_->nodes[frame.node];
    if (children.size() + count > kNone)
    {
      Fail(node.mark, kTooLarge);
    }
    node.begin = static_cast<std::uint32_t>(children.size());
    node.size  = static_cast<std::uint32_t>(count);
    children.insert(children.end(), pending_.begin() + frame.first_pending, pending_.end());
    pending_.resize(frame.first_pending);

    const std::uint32_t height = frame.height + 1;
    // The anchor may have been redefined inside; the latest definition wins.
    if (frame.anchor != nullptr && frame.anchor->kind != Kind::kScalar &&
        frame.anchor->node == frame.node)
    {
      frame.anchor->open         = false;
      frame.anchor->height       = height;
      frame.anchor->logical_size = frame.logical_size;
    }
    Complete(frame.node, frame.logical_size, height);
  }

  // A value is complete: it becomes the next child of the open collection.
  void Complete(std::uint32_t node, std::uint64_t logical_size, std::uint32_t height)
  {
    if (frames_.empty())
    {
      return;  // the root
    }
    Frame &frame = frames_.back();
    pending_.push_back(node);
    frame.logical_size += logical_size;
    frame.height = std::max(frame.height, height);
    if (frame.is_map)
    {
      frame.expect_key = true;
      if (frame.value_is_merge)
      {
        CheckMergeValue(node);
        tree_->nodes[node].flags |= YamlTree::kMergeValue;
        frame.has_merge      = true;
        frame.value_is_merge = false;
      }
    }
  }

  void CheckMergeValue(std::uint32_t index) const
  {
    const YamlTree &tree       = *tree_;
    const YamlTree::Node &node = tree.nodes[index];
    if (node.kind == Kind::kMap)
    {
      return;
    }
    if (node.kind != Kind::kSequence)
    {
      Fail(node.mark, kBadMergeValue);
    }
    for (std::uint32_t i = 0; i < node.size; ++i)
    {
      const YamlTree::Node &item = tree.nodes[tree.Child(node, i)];
      if (item.kind != Kind::kMap)
      {
        Fail(item.mark, kBadMergeValue);
      }
    }
  }

  // Replaces each «<<» entry of the map by the entries it merges. Keys
  // written in the map win over merged ones and an earlier merged map wins
  // over a later one; a dropped entry leaves no trace, so no key shows twice.
  void FoldMerges(const Frame &frame)
  {
    const YamlTree &tree = *tree_;
    written_keys_.clear();
    merged_keys_.clear();
    folded_.clear();
    for (std::size_t i = frame.first_pending; i < pending_.size(); ++i)
    {
      const YamlTree::Node &entry = tree.nodes[pending_[i]];
      if ((entry.flags & YamlTree::kMergeValue) == 0)
      {
        written_keys_.insert(tree.KeyText(entry.key));
      }
    }
    const auto merge_map = [&](const YamlTree::Node &map)
    {
      for (std::uint32_t i = 0; i < map.size; ++i)
      {
        const std::uint32_t child  = tree.Child(map, i);
        const std::string_view key = tree.KeyText(tree.nodes[child].key);
        if (written_keys_.count(key) == 0 && merged_keys_.insert(key).second)
        {
          folded_.push_back(child);
        }
      }
    };
    for (std::size_t i = frame.first_pending; i < pending_.size(); ++i)
    {
      const YamlTree::Node &entry = tree.nodes[pending_[i]];
      if ((entry.flags & YamlTree::kMergeValue) == 0)
      {
        folded_.push_back(pending_[i]);
      }
      else if (entry.kind == Kind::kMap)
      {
        merge_map(entry);
      }
      else
      {
        for (std::uint32_t j = 0; j < entry.size; ++j)
        {
          merge_map(tree.nodes[tree.Child(entry, j)]);
        }
      }
    }
    pending_.resize(frame.first_pending);
    pending_.insert(pending_.end(), folded_.begin(), folded_.end());
  }

  bool ExpectingKey() const noexcept
  {
    return !frames_.empty() && frames_.back().is_map && frames_.back().expect_key;
  }

  // The key read for the value that starts now, if any.
  std::uint32_t TakeKey() noexcept
  {
    if (frames_.empty() || !frames_.back().is_map)
    {
      return kNone;
    }
    return std::exchange(frames_.back().key, kNone);
  }

  std::uint32_t AddNode(Kind kind,
                        std::uint32_t begin,
                        std::uint32_t size,
                        std::uint32_t key,
                        std::uint8_t flags,
                        const Mark &mark)
  {
    auto &nodes = tree_->nodes;
    if (nodes.size() >= kNone)
    {
      Fail(mark, kTooLarge);
    }
    nodes.push_back(YamlTree::Node{begin, size, key, kind, flags, mark});
    return static_cast<std::uint32_t>(nodes.size() - 1);
  }

  std::uint32_t AddKey(std::uint32_t begin, std::uint32_t size, const Mark &mark)
  {
    auto &keys = tree_->keys;
    if (keys.size() >= kNone)
    {
      Fail(mark, kTooLarge);
    }
    keys.push_back(YamlTree::Key{begin, size, mark});
    return static_cast<std::uint32_t>(keys.size() - 1);
  }

  // Escapes may make a scalar longer than its source, so the buffer is
  // checked rather than assumed to stay below the text's size.
  std::uint32_t AppendText(std::string_view value, const Mark &mark)
  {
    auto &text = tree_->text;
    if (value.size() > kNone - text.size())
    {
      Fail(mark, kTooLarge);
    }
    const auto begin = static_cast<std::uint32_t>(text.size());
    text.append(value);
    return begin;
  }

  Mark ToMark(const yaml_mark_t &mark) noexcept
  {
    return Mark{ByteOffset(mark.index), static_cast<std::uint32_t>(mark.line + 1),
                static_cast<std::uint32_t>(mark.column + 1)};
  }

  // libyaml counts characters; locations count bytes. Marks arrive nearly in
  // order, so a cursor that moves from the last answer costs O(text) for the
  // whole parse, and nothing for pure ASCII.
  std::uint32_t ByteOffset(std::size_t characters) noexcept
  {
    if (ascii_)
    {
      return static_cast<std::uint32_t>(base_ + std::min(characters, length_));
    }
    while (cursor_characters_ < characters && cursor_bytes_ < length_)
    {
      ++cursor_bytes_;
      while (cursor_bytes_ < length_ && IsContinuationByte(data_[cursor_bytes_]))
      {
        ++cursor_bytes_;
      }
      ++cursor_characters_;
    }
    while (cursor_characters_ > characters && cursor_bytes_ > 0)
    {
      --cursor_bytes_;
      while (cursor_bytes_ > 0 && IsContinuationByte(data_[cursor_bytes_]))
      {
        --cursor_bytes_;
      }
      --cursor_characters_;
    }
    return static_cast<std::uint32_t>(base_ + cursor_bytes_);
  }

  // Encoding errors come with a byte offset only; line and column are
  // counted here (rare path).
  Mark MarkAtByte(std::size_t offset) const noexcept
  {
    offset             = std::min(offset, length_);
    std::uint32_t line = 1;
    std::uint32_t col  = 1;
    for (std::size_t i = 0; i < offset; ++i)
    {
      const unsigned char byte = data_[i];
      if (byte == '\n' || (byte == '\r' && (i + 1 >= length_ || data_[i + 1] != '\n')))
      {
        ++line;
        col = 1;
      }
      else if (!IsContinuationByte(byte))
      {
        ++col;
      }
    }
    return Mark{static_cast<std::uint32_t>(base_ + offset), line, col};
  }

  [[noreturn]] void ThrowParserError(const yaml_parser_t &parser)
  {
    if (parser.error == YAML_MEMORY_ERROR)
    {
      throw std::bad_alloc();
    }
    std::string message = parser.problem != nullptr ? parser.problem : "unknown problem";
    if (parser.error == YAML_READER_ERROR)
    {
      if (parser.problem_value != -1)
      {
        char value[16];
        std::snprintf(value, sizeof(value), " (#x%X)", static_cast<unsigned>(parser.problem_value));
        message += value;
      }
      Fail(MarkAtByte(parser.problem_offset), message);
    }
    if (parser.context != nullptr)
    {
      message.append(" (").append(parser.context).append(" started at line ");
      message.append(std::to_string(parser.context_mark.line + 1)).append(", column ");
      message.append(std::to_string(parser.context_mark.column + 1)).append(")");
    }
    Fail(ToMark(parser.problem_mark), message);
  }

  [[noreturn]] void Fail(const Mark &mark, const std::string &message) const
  {
    throw InvalidSchemaException(MakeLocation(mark, source_), message);
  }

  const std::string &source_;
  std::unique_ptr<YamlTree> tree_;

  const unsigned char *data_{nullptr};
  std::size_t length_{0};
  std::uint32_t base_{0};  // bytes skipped before data_
  bool ascii_{true};
  std::size_t cursor_characters_{0};
  std::size_t cursor_bytes_{0};

  int documents_{0};
  std::uint64_t expansion_{0};
  std::vector<Frame> frames_;
  std::vector<std::uint32_t> pending_;  // children of the open collections, innermost last
  std::unordered_map<std::string, Anchor> anchors_;

  // Scratch space of FoldMerges, kept across maps.
  std::unordered_set<std::string_view> written_keys_;
  std::unordered_set<std::string_view> merged_keys_;
  std::vector<std::uint32_t> folded_;
};

// Called from a catch block: reports the exception in flight. Logging itself
// may fail for lack of memory; the null result still tells the caller.
void LogParseFailure() noexcept
{
  try
  {
    try
    {
      throw;
    }
    catch (const InvalidSchemaException &e)
    {
      NRVT_LOG_ERROR("[Yaml Document] Parse failed with exception: " << e.location.ToString()
                                                                     << ": " << e.what());
    }
    catch (const std::exception &e)
    {
      NRVT_LOG_ERROR("[Yaml Document] Parse failed with exception: " << e.what());
    }
    catch (...)
    {
      NRVT_LOG_ERROR("[Yaml Document] Parse failed with unknown exception.");
    }
  }
  catch (...)
  {
  }
}
}  // namespace

std::unique_ptr<YamlDocument> LoadYamlDocument(const std::string &source,
                                               const std::string &content)
{
  std::unique_ptr<YamlTree> tree = TreeBuilder(source, content).Build();
  return std::unique_ptr<YamlDocument>(new YamlDocument(source, std::move(tree)));
}

std::unique_ptr<Document> YamlDocument::Parse(const std::string &source, const std::string &content)
{
  try
  {
    return LoadYamlDocument(source, content);
  }
  catch (...)
  {
    LogParseFailure();
  }
  return nullptr;
}

YamlDocument::YamlDocument(std::string source, std::unique_ptr<YamlTree> tree)
    : source_(std::move(source)), tree_(std::move(tree))
{
}

YamlDocument::~YamlDocument() = default;

std::unique_ptr<DocumentNode> YamlDocument::GetRootNode()
{
  return std::make_unique<YamlDocumentNode>(this, 0, 0);
}

DocumentNodeLocation YamlDocument::Location(std::uint32_t node) const
{
  return MakeLocation(tree_->nodes[node].mark, source_);
}

DocumentNodeLocation YamlDocument::KeyLocation(std::uint32_t key) const
{
  return MakeLocation(tree_->keys[key].mark, source_);
}
}  // namespace nerivant::inline v1::sdk::configuration
