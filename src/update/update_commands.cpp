/*
 * Runs the page's two update commands. Registration puts both handlers on one shared
 * UpdateContext, whose flag admits one install at a time. A check merely reports; an install takes
 * the slot, probes the folder, checks again, then downloads and swaps the files through Updater
 * and asks for a restart. Updater failures reach the caller as CommandError with a prefix, and
 * events report progress on the way.
 */
#include "update/update_commands.hpp"

#include <atomic>
#include <limits>
#include <memory>

#include "bridge/command_error.hpp"
#include "config/app_dirs.hpp"
#include "update/install_target.hpp"
#include "update/update_error.hpp"
#include "update/updater.hpp"

namespace pellow {
namespace {

// Lives as long as the handlers that share it, but holds `events` and `restarter` by reference, so
// both must outlive those handlers.
struct UpdateContext {
  UpdateCommandSettings settings;
  EventSink& events;
  AppRestarter& restarter;
  std::atomic<bool> installing{false};

  UpdateContext(UpdateCommandSettings s, EventSink& e, AppRestarter& r)
      : settings(std::move(s)), events(e), restarter(r) {}
};

// Holds the one install slot for as long as an install runs.
class InstallSlot {
 public:
  explicit InstallSlot(std::atomic<bool>& flag) : flag_(flag) {
    // exchange sets the flag and returns its old value in one step, so two threads cannot both get
    // in. When this throws, the destructor does not run, and the install already under way keeps
    // its slot.
    if (flag_.exchange(true)) throw CommandError(kInstallAlreadyRunningText);
  }
  InstallSlot(const InstallSlot&) = delete;
  InstallSlot& operator=(const InstallSlot&) = delete;
  ~InstallSlot() { flag_.store(false); }

 private:
  std::atomic<bool>& flag_;
};

// The page may be gone or reloading; the update goes on without it.
void emit_quietly(EventSink& events, const char* name, const Json& payload) {
  try {
    events.emit(name, payload);
  } catch (...) {
  }
}

std::optional<AvailableUpdate> check_or_fail(const Updater& updater) {
  try {
    return updater.check();
  } catch (const UpdateError& e) {
    throw CommandError(std::string("Failed to check for updates: ") + e.what());
  }
}

// Absent values become empty strings, so the answer has the same keys in every case.
Json update_info(bool configured, const std::string& current, const AvailableUpdate* update) {
  Json info = Json::object();
  info["configured"] = configured;
  info["available"] = update != nullptr;
  info["currentVersion"] = current;
  info["version"] = update ? update->version : "";
  info["notes"] = update ? update->notes.value_or("") : "";
  info["pubDate"] = update && update->pub_date ? format_release_date(*update->pub_date) : "";
  return info;
}

Json check_for_app_update(const UpdateContext& ctx) {
  const std::string& current = ctx.settings.current_version;
  const auto setup = resolve_updater_setup(ctx.settings.settings);
  if (!setup) return update_info(false, current, nullptr);
  const auto update = check_or_fail(Updater(*setup, current));
  // The pointer refers to the local optional, which lives until update_info has copied what it
  // needs.
  return update_info(true, current, update ? &*update : nullptr);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Compares against the room left, because a + b itself could wrap.
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

Json install_app_update(UpdateContext& ctx) {
  const InstallSlot slot(ctx.installing);
  ensure_update_target_is_writable(ctx.settings.install_root);
  const auto setup = resolve_updater_setup(ctx.settings.settings);
  if (!setup) throw CommandError("Updater is not configured.");
  const Updater updater(*setup, ctx.settings.current_version, ctx.settings.download_deadline);
  // The manifest is fetched anew, so what gets installed is what an endpoint offers now, not what
  // an earlier check showed.
  const auto update = check_or_fail(updater);
  if (!update) throw CommandError("Already on the latest version");
  const std::string version = update->version;

  try {
    // The write probe lets an unknown folder pass, so it is refused here, before `install_root` is
    // dereferenced.
    if (!ctx.settings.install_root) throw UpdateError("the installation folder is unknown");
    // A key that cannot verify anything stops the install before the download.
    const MinisignPublicKey key = updater.public_key();
    std::uint64_t downloaded = 0;
    updater.download_and_install(
        *update, key, *ctx.settings.install_root,
        [&](std::size_t piece, std::optional<std::uint64_t> length) {
          // The handler gets piece sizes, while the page gets the running total: pieces of 4096
          // and 1000 bytes report 4096, then 5096.
          downloaded = saturating_add(downloaded, piece);
          emit_quietly(ctx.events, kUpdateDownloadProgressEvent,
                       Json{{"downloaded", downloaded}, {"contentLength", length ? Json(*length) : Json(nullptr)}});
        },
        [&] { emit_quietly(ctx.events, kUpdateDownloadFinishedEvent, Json(nullptr)); });
  } catch (const UpdateError& e) {
    throw CommandError(std::string("Failed to install update: ") + e.what());
  }

  // The new files are in place by now; a failing restart is reported with its own prefix and
  // undoes nothing.
  emit_quietly(ctx.events, kUpdateInstalledEvent, Json{{"version", version}});
  try {
    ctx.restarter.restart();
  } catch (const std::exception& e) {
    throw CommandError(std::string("Failed to restart the application: ") + e.what());
  }
  return Json(nullptr);
}

}  // namespace

UpdateCommandSettings update_command_settings(const AppConfig& config, const AppSettings& settings) {
  std::string endpoint_list;
  // One endpoint per line: "a" and "b" become "a\nb\n".
  for (const auto& endpoint : settings.update_endpoints) endpoint_list += endpoint + "\n";
  // The download deadline is left out here, so it keeps its default of 30 minutes.
  return UpdateCommandSettings{config.version,
                               UpdateSettingsText{settings.update_pubkey, endpoint_list, config.updater.endpoints},
                               executable_dir()};
}

void register_update_commands(CommandTable& table, UpdateCommandSettings settings, EventSink& events,
                              AppRestarter& restarter) {
  auto ctx = std::make_shared<UpdateContext>(std::move(settings), events, restarter);
  table.add("check_for_app_update", CommandThread::Network, [ctx](CommandArgs&) { return check_for_app_update(*ctx); });
  table.add("install_app_update", CommandThread::Network, [ctx](CommandArgs&) { return install_app_update(*ctx); });
}

}  // namespace pellow
