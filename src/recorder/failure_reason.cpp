/*
 * Replaces a system error's description with the recorder's own wording by comparing it with the
 * system text of each listed errno.
 */
#include "recorder/failure_reason.hpp"

#include <cerrno>
#include <utility>

#include "support/system_error_text.hpp"

namespace pellow::recorder {

std::string failure_reason(const std::string& system_text) {
  static const std::pair<int, const char*> kReasons[] = {
      {ENOSPC, "磁盘空间不足"},
      {EDQUOT, "磁盘空间配额已用完"},
      {EACCES, "没有写入录音文件夹的权限"},
      {EPERM, "没有写入录音文件夹的权限"},
      {EROFS, "录音文件夹所在的磁盘是只读的"},
      {EIO, "磁盘读写出错"},
      {ENOENT, "录音文件夹不存在"},
  };
  // The comparison is exact: a description with anything added falls through and is quoted whole
  // in the general message.
  for (const auto& [number, reason] : kReasons)
    if (system_text == support::system_error_text(number)) return reason;
  return "系统错误（" + system_text + "）";
}

}  // namespace pellow::recorder
