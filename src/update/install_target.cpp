/*
 * Probes a folder for writing by creating a file there and removing it again at once.
 */
#include "update/install_target.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "bridge/command_error.hpp"
#include "update/work_folder.hpp"

namespace pellow {

const char* const kReadOnlyInstallText = "当前安装位置不可写，请将应用移动到可写目录后重试更新。";

void ensure_update_target_is_writable(const std::optional<std::filesystem::path>& install_root) {
  if (!install_root) return;
  // mkostemp fills in the XXXXXX with a name not yet in use, so no existing file is touched.
  std::string probe = (*install_root / (std::string(kWriteProbePrefix) + "XXXXXX")).string();
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) throw CommandError(kReadOnlyInstallText);
  ::close(fd);
  ::unlink(probe.c_str());
}

}  // namespace pellow
