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

// What one case may take: the release build needs a small fraction of it
// on a quiet machine (under a second for the largest inputs), and still
// stays below it with two test processes and other builds sharing two
// cores; sanitizers slow everything down about tenfold. Super-linear work is
// caught by scaling ratios, not by this bound.
inline constexpr double kCaseBudgetMs = kSanitizedBuild ? 60000 : 10000;
}  // namespace nerivant::testing
