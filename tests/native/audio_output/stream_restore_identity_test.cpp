/*
 * Checks the property string that carries the identity used for restoring streams. Existing
 * properties stay in front, blank ones leave no leading space, and quotes inside the identity are
 * dropped because the value is itself quoted. Applying the function to its own result changes
 * nothing.
 */
#include "audio_output/stream_restore_identity.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

TEST(StreamRestoreIdentity, AddsTheQuotedIdentityAfterWhatIsThere) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"", "com.x.desk"}, R"(module-stream-restore.id="com.x.desk")"},
      {{"  ", "com.x.desk"}, R"(module-stream-restore.id="com.x.desk")"},
      {{"media.role=game", "com.x.desk"}, R"(media.role=game module-stream-restore.id="com.x.desk")"},
      {{"", R"(a"b c)"}, R"(module-stream-restore.id="ab c")"},
      // A restarted application finds its own identity already set.
      {{R"(media.role=game module-stream-restore.id="com.x.desk")", "com.x.desk"},
       R"(media.role=game module-stream-restore.id="com.x.desk")"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(stream_restore_properties(in.first, in.second), out) << in.first;
}

}  // namespace
}  // namespace pellow
