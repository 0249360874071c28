/*
 * Puts the page's share commands into the command table. The two save commands read their
 * arguments against a record shape, call the bundle writer and answer the written path as
 * `filePath`. The writer and the folder chooser run inside answer_failures_of, with ShareError as
 * the failure type. The pass phrase is stored in the handlers that need it, while the picker is
 * held by reference.
 */
#include "share/share_commands.hpp"

#include <memory>

#include "bridge/command_error.hpp"
#include "share/export_directory_pick.hpp"
#include "share/share_bundle_writer.hpp"
#include "share/share_error.hpp"

namespace pellow {

namespace {

// Built on the first call and shared from then on; the package shape below uses it for the
// elements of its attachment list.
std::shared_ptr<const RecordShape> attachment_shape() {
  static const auto shape = std::make_shared<const RecordShape>(
      RecordShape{"SaveShareBundleAttachmentRequest",
                  {FieldShape{"id", FieldKind::String}, FieldShape{"kind", FieldKind::String},
                   FieldShape{"sourcePath", FieldKind::String}, FieldShape{"fileName", FieldKind::String},
                   FieldShape{"mimeType", FieldKind::String}}});
  return shape;
}

// The result owns its strings, so it can outlive the Record it was read from. Attachments keep the
// order in which they are read, which is also their order in the bundle.
share::ShareBundlePackageRequest package_request(const Record& request) {
  share::ShareBundlePackageRequest out{
      request.text("directory"), request.text("fileName"), request.text("manifestJson"), {}};
  for (const Record& a : request.records("attachments")) {
    out.attachments.push_back(share::ShareBundleAttachment{a.text("id"), a.text("kind"), a.text("sourcePath"),
                                                           a.text("fileName"), a.text("mimeType")});
  }
  return out;
}

Json file_path_answer(const std::string& path) { return Json{{"filePath", path}}; }

}  // namespace

const RecordShape& save_share_bundle_package_request_shape() {
  static const RecordShape shape{"SaveShareBundlePackageRequest",
                                 {FieldShape{"directory", FieldKind::String}, FieldShape{"fileName", FieldKind::String},
                                  FieldShape{"manifestJson", FieldKind::String},
                                  FieldShape{"attachments", FieldKind::RecordList, false, attachment_shape()}}};
  return shape;
}

const RecordShape& save_share_bundle_request_shape() {
  static const RecordShape shape{"SaveShareBundleRequest",
                                 {FieldShape{"directory", FieldKind::String}, FieldShape{"fileName", FieldKind::String},
                                  FieldShape{"content", FieldKind::String}}};
  return shape;
}

void register_share_commands(CommandTable& table, std::string bundle_passphrase, FolderPicker& picker) {
  // The page's bundle reader derives its key from the same setting as the
  // writer, so a bundle this installation writes always opens here.
  table.add("get_share_bundle_passphrase", CommandThread::Main,
            [passphrase = bundle_passphrase](CommandArgs&) { return Json(passphrase); });

  // Moves the pass phrase out of the parameter, so this must come after the command above, which
  // copies it.
  table.add("save_share_bundle_package", CommandThread::Main,
            [passphrase = std::move(bundle_passphrase)](CommandArgs& args) {
              // Reading the request stays outside answer_failures_of, which covers the save alone.
              const share::ShareBundlePackageRequest request =
                  package_request(args.request(save_share_bundle_package_request_shape()));
              return answer_failures_of<share::ShareError>(
                  [&] { return file_path_answer(share::save_share_bundle_package(request, passphrase)); });
            });

  table.add("save_share_bundle", CommandThread::Main, [](CommandArgs& args) {
    const Record request = args.request(save_share_bundle_request_shape());
    return answer_failures_of<share::ShareError>([&] {
      return file_path_answer(
          share::save_share_bundle(request.text("directory"), request.text("fileName"), request.text("content")));
    });
  });

  // `picker` is captured by reference and must live as long as the table can run this command.
  table.add("pick_export_directory", CommandThread::Main, [&picker](CommandArgs&) {
    return answer_failures_of<share::ShareError>([&] {
      const auto folder = share::pick_export_directory(picker);
      // A cancelled choice and the root folder both reach the page as null.
      return folder ? Json(*folder) : Json(nullptr);
    });
  });
}

}  // namespace pellow
