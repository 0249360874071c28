/*
 * Compares both forms of error text with the exact Linux wording; the numbered form appends the
 * errno value, so ENOENT ends in 2 and EROFS in 30.
 */
#include "support/system_error_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace pellow::support {
namespace {

TEST(SystemErrorText, TheBareFormIsTheSystemsDescription) {
  EXPECT_EQ(system_error_text(ENOENT), "No such file or directory");
  EXPECT_EQ(system_error_text(ENOSPC), "No space left on device");
}

TEST(SystemErrorText, TheNumberedFormAddsTheErrorNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EROFS), "Read-only file system (os error 30)");
}

}  // namespace
}  // namespace pellow::support
