#pragma once
#include <sys/types.h>

namespace pellow {

// True when `pid` is `ancestor` or one of its descendants, read from /proc.
bool is_same_or_descendant(pid_t pid, pid_t ancestor);

}  // namespace pellow
