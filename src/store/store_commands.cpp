#include "store/store_commands.hpp"

#include <filesystem>

#include "bridge/command_error.hpp"
#include "store/app_store.hpp"
#include "store/media_asset_writer.hpp"
#include "store/media_pick.hpp"
#include "store/media_store.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"

namespace pellow {
namespace {

Json saved_media_json(const store::SaveMediaAssetResponse& saved) {
  return Json{{"mediaPath", saved.media_path}, {"filePath", saved.file_path}};
}

}  // namespace

const RecordShape& save_app_store_request_shape() {
  static const RecordShape shape{"SaveAppStoreRequest", {FieldShape{"snapshot", FieldKind::Any}}};
  return shape;
}

const RecordShape& save_media_asset_request_shape() {
  static const RecordShape shape{"SaveMediaAssetRequest",
                                 {FieldShape{"kind", FieldKind::String}, FieldShape{"filename", FieldKind::String},
                                  FieldShape{"bytes", FieldKind::Bytes}}};
  return shape;
}

const RecordShape& import_media_file_request_shape() {
  static const RecordShape shape{"ImportMediaFileRequest",
                                 {FieldShape{"kind", FieldKind::String}, FieldShape{"path", FieldKind::String}}};
  return shape;
}

const RecordShape& choose_media_files_request_shape() {
  static const RecordShape shape{
      "ChooseMediaFilesRequest",
      {FieldShape{"title", FieldKind::String}, FieldShape{"accept", FieldKind::String, true},
       FieldShape{"multiple", FieldKind::Bool, true}, FieldShape{"folder", FieldKind::Bool, true}}};
  return shape;
}

void register_media_pick_command(CommandTable& table, FilePicker& picker) {
  // The chooser runs its own loop on the main thread, which goes on serving
  // other commands meanwhile.
  table.add("choose_media_files", CommandThread::Main, [&picker](CommandArgs& args) {
    const Record request = args.request(choose_media_files_request_shape());
    const store::MediaPick pick{request.text("title"), request.text("accept"), request.boolean("multiple"),
                                request.boolean("folder")};
    return answer_failures_of<store::StoreError>([&] { return store::pick_media_files(picker, pick); });
  });
}

void register_store_commands(CommandTable& table) {
  table.add("load_app_store", CommandThread::Main, [](CommandArgs&) {
    return answer_failures_of<store::StoreError>([] { return store::to_json(store::load_app_store()); });
  });

  // A snapshot of a large library is megabytes of JSON: the state file is
  // made straight from the argument text where it can be, which costs a
  // fraction of reading it into a value tree and writing that out again.
  table.add(
      "save_app_store", CommandThread::Main,
      [](CommandArgs& args) {
        Record request = args.request(save_app_store_request_shape());
        return answer_failures_of<store::StoreError>([&] {
          store::save_app_store(request.json("snapshot"));
          return Json(nullptr);
        });
      },
      [](std::string_view args_json) -> std::optional<Json> {
        const std::optional<std::string> text = store::serialize_store_payload_of_save_args(args_json);
        if (!text) return std::nullopt;
        return answer_failures_of<store::StoreError>([&] {
          store::save_app_store_text(*text);
          return Json(nullptr);
        });
      });

  table.add("reset_app_store", CommandThread::Main, [](CommandArgs&) {
    return answer_failures_of<store::StoreError>([] {
      store::reset_app_store();
      return Json(nullptr);
    });
  });

  table.add("save_media_asset", CommandThread::Main, [](CommandArgs& args) {
    Record request = args.request(save_media_asset_request_shape());
    const std::string kind = request.text("kind");
    const std::string filename = request.text("filename");
    const Bytes bytes = request.take_bytes("bytes");
    return answer_failures_of<store::StoreError>([&] {
      const auto saved = store::save_media_bytes(kind, filename, bytes.data(), bytes.size());
      return saved_media_json(saved);
    });
  });

  // A file the native side can read itself (a dropped path) is copied on a
  // worker: its bytes never pass through the page or the main thread.
  table.add("import_media_file", CommandThread::Task, [](CommandArgs& args) {
    Record request = args.request(import_media_file_request_shape());
    const std::string kind = request.text("kind");
    const std::filesystem::path path = request.text("path");
    return answer_failures_of<store::StoreError>([&] {
      if (path.empty() || !path.is_absolute()) throw store::StoreError("media file path must be absolute");
      store::MediaAssetWriter writer(kind, path.filename().string());
      writer.copy_from(path);
      return saved_media_json(writer.publish());
    });
  });
}

}  // namespace pellow
