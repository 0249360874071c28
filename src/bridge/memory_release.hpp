#pragma once
#include <cstddef>

namespace pellow {

// Calls this large or larger hand their freed memory back to the system.
inline constexpr std::size_t kLargeCallBytes = 8u << 20;

// A call with megabytes of arguments or answer frees them into the
// allocator's arenas, which keep the pages: after nine calls of 100 MB the
// process would stay above a gigabyte. After such a call the free pages of
// every arena are returned (a few milliseconds, only after large calls).
void release_memory_after_call(std::size_t bytes_handled);

}  // namespace pellow
