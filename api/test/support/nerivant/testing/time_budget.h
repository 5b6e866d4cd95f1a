#pragma once

// Wall-clock bounds for tests that must catch hangs and super-linear work,
// not a slow or loaded machine.

namespace nerivant::testing
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NERIVANT_TESTING_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NERIVANT_TESTING_SANITIZED 1
#endif

#ifdef NERIVANT_TESTING_SANITIZED
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// What one case may take: the release build needs a small fraction of it,
// and sanitizers slow everything down about tenfold.
inline constexpr double kCaseBudgetMs = kSanitizedBuild ? 20000 : 2000;
}  // namespace nerivant::testing
