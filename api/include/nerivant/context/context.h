#pragma once

#include <memory>
#include <string>
#include <utility>

#include "nerivant/context/context_value.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::context
{
// An immutable map from string keys to ContextValues. SetValue returns a new
// context that shares every older entry with this one, so deriving a context
// costs one node whatever its size, and a context can be handed to any thread.
// A key set again shadows its older value.
class Context
{
public:
  Context() noexcept = default;
  Context(nostd::string_view key, ContextValue value) : head_(MakeNode(key, std::move(value), {}))
  {
  }

  Context SetValue(nostd::string_view key, ContextValue value) const
  {
    Context result;
    result.head_ = MakeNode(key, std::move(value), head_);
    return result;
  }

  // The newest value of `key`, or monostate when the key was never set.
  ContextValue GetValue(nostd::string_view key) const noexcept
  {
    for (const Node *node = head_.get(); node != nullptr; node = node->next.get())
    {
      if (node->key == key)
      {
        return node->value;
      }
    }
    return ContextValue{};
  }

  bool HasKey(nostd::string_view key) const noexcept
  {
    for (const Node *node = head_.get(); node != nullptr; node = node->next.get())
    {
      if (node->key == key)
      {
        return true;
      }
    }
    return false;
  }

  // Identity, not content: true when both are the same derivation (copies of
  // one another). Two contexts built separately with equal entries differ.
  bool operator==(const Context &other) const noexcept { return head_ == other.head_; }
  bool operator!=(const Context &other) const noexcept { return head_ != other.head_; }

private:
  struct Node
  {
    std::string key;
    ContextValue value;
    std::shared_ptr<Node> next;

    Node(nostd::string_view k, ContextValue v, std::shared_ptr<Node> n)
        : key(k), value(std::move(v)), next(std::move(n))
    {
    }

    // Unlinks the chain iteratively: a long chain released at once would
    // otherwise recurse once per node and could exhaust the stack. A node
    // whose count is 1 is reachable only from here, so taking its tail is safe.
    ~Node()
    {
      std::shared_ptr<Node> tail = std::move(next);
      while (tail && tail.use_count() == 1)
      {
        std::shared_ptr<Node> rest = std::move(tail->next);
        tail                       = std::move(rest);
      }
    }
  };

  static std::shared_ptr<Node> MakeNode(nostd::string_view key,
                                        ContextValue value,
                                        std::shared_ptr<Node> next)
  {
    return std::make_shared<Node>(key, std::move(value), std::move(next));
  }

  std::shared_ptr<Node> head_;
};
}  // namespace nerivant::inline v1::context
