#include "cloud/cloud_commands.hpp"

#include "cloud/manifest_candidates.hpp"
#include "cloud/manifest_reader.hpp"

namespace pellow {

void register_cloud_commands(CommandTable& table) {
  table.add("read_cloud_manifest_encrypted", CommandThread::Main, [](CommandArgs&) {
    return Json(cloud::read_manifest_text(cloud::manifest_candidates(cloud::current_manifest_roots())));
  });
}

}  // namespace pellow
