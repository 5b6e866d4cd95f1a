#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace nerivant::inline v1::nostd
{
template <class Signature>
class function_ref;

// A non-owning reference to a callable: cheap to pass by value through
// virtual interfaces (no allocation, unlike std::function). The callable
// must outlive the function_ref.
template <class R, class... Args>
class function_ref<R(Args...)>
{
public:
  template <class F,
            class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, function_ref> &&
                                     std::is_invocable_r_v<R, F &, Args...>>>
  function_ref(F &&callable) noexcept  // NOLINT(google-explicit-constructor)
      : object_(const_cast<void *>(static_cast<const void *>(std::addressof(callable)))),
        invoke_(
            [](void *object, Args... args) -> R {
              return std::invoke(*static_cast<std::add_pointer_t<F>>(object),
                                 std::forward<Args>(args)...);
            })
  {
  }

  R operator()(Args... args) const { return invoke_(object_, std::forward<Args>(args)...); }

private:
  void *object_;
  R (*invoke_)(void *, Args...);
};
}  // namespace nerivant::inline v1::nostd
