/*
 * Asks glibc to return free heap pages after large calls; elsewhere does nothing.
 */
#include "bridge/memory_release.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pellow {

void release_memory_after_call(std::size_t bytes_handled) {
  if (bytes_handled < kLargeCallBytes) return;
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace pellow
