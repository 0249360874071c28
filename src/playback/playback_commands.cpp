#include "playback/playback_commands.hpp"

#include "bridge/record_shape.hpp"
#include "playback/audio_file_reader.hpp"

namespace pellow {
namespace {

const RecordShape kReadAudioFileRequest{"ReadAudioFileRequest", {FieldShape{"path", FieldKind::String}}};

std::string requested_path(CommandArgs& args) { return args.request(kReadAudioFileRequest).text("path"); }

Json answer_bytes(CommandArgs& args) {
  // A binary value: the bridge writes it as a number array without a JSON node per byte.
  return Json::binary(read_audio_file(requested_path(args)));
}

Json answer_base64(CommandArgs& args) {
  Json answer = Json::object();
  answer["base64"] = read_audio_file_as_base64(requested_path(args));
  return answer;
}

}  // namespace

void register_playback_commands(CommandTable& table) {
  table.add("read_audio_file_bytes", CommandThread::Main, answer_bytes);
  table.add("read_audio_file_base64", CommandThread::Main, answer_base64);
}

}  // namespace pellow
