// Development checks. LEXORA_ASSERT(condition, what) stops the program with
// the place and `what` when the condition is false: a programming fault
// (a window call from the wrong thread, say) then shows at once instead of
// being ignored quietly. The checks are on in every build except a release
// build configured with LEXORA_DEBUG_CHECKS off; there the condition is not
// evaluated and the caller's own quiet fallback takes over.
#pragma once

#ifndef LEXORA_DEBUG_CHECKS
#define LEXORA_DEBUG_CHECKS 1
#endif

namespace platform {

inline constexpr bool kDebugChecks = LEXORA_DEBUG_CHECKS != 0;

// Writes the failed check to stderr and aborts.
[[noreturn]] void failCheck(const char* condition, const char* what, const char* file, int line);

}  // namespace platform

#if LEXORA_DEBUG_CHECKS
#define LEXORA_ASSERT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::platform::failCheck(#condition, what, __FILE__, __LINE__))
#else
#define LEXORA_ASSERT(condition, what) static_cast<void>(sizeof(!(condition)))
#endif
