/*
 * Checks the way of a command from its name and argument text to one answer. The dispatcher looks
 * the name up in the table, runs the command at once or hands it to a task runner by its thread
 * kind, and passes value or error to a callback. Most tests use a runner that only collects tasks,
 * so that the test decides when they run. Others pin the exact error texts, the nesting limit in
 * both directions and the treatment of unknown names.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "bridge/command_error.hpp"
#include "bridge/command_name.hpp"
#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

const RecordShape kReadAudio{"ReadAudioFileRequest", {FieldShape{"path", FieldKind::String}}};
const RecordShape kSnapshot{"SaveAppStoreRequest", {FieldShape{"snapshot", FieldKind::Any}}};
// The order of the fields is part of the shape: a request sent as an array is matched to them by
// position.
const RecordShape kSaveMedia{"SaveMediaAssetRequest",
                             {FieldShape{"kind", FieldKind::String}, FieldShape{"filename", FieldKind::String},
                              FieldShape{"bytes", FieldKind::Bytes}}};

// Collects tasks instead of running them, so a test can look at the state between dispatch and
// answer and then run the work itself.
class InlineTasks : public TaskRunner {
 public:
  void run(std::function<void()> task) override { pending.push_back(std::move(task)); }
  std::vector<std::function<void()>> pending;
};

// Most of these commands hand back the argument they read, so the answer shows what the reader
// made of it. Command names, keys and record names appear in the expected error texts below and
// have to change together with them.
CommandTable make_table() {
  CommandTable t;
  t.add("set_always_on_top", CommandThread::Main, [](CommandArgs& a) { return Json(a.boolean("value")); });
  t.add("set_window_display_mode", CommandThread::Main, [](CommandArgs& a) { return Json(a.boolean("mini")); });
  t.add("search_music", CommandThread::Network, [](CommandArgs& a) { return Json(a.text("keyword")); });
  t.add("read_audio_waveform", CommandThread::Task, [](CommandArgs&) { return Json(nullptr); });
  t.add("read_audio_file_bytes", CommandThread::Main,
        [](CommandArgs& a) { return Json(a.request(kReadAudio).text("path")); });
  // Answers with the number of bytes and not the bytes themselves, which is enough to show that
  // the array was read as a whole.
  t.add("save_media_asset", CommandThread::Main, [](CommandArgs& a) {
    Record r = a.request(kSaveMedia);
    return Json{{"kind", r.text("kind")}, {"size", r.bytes("bytes").size()}};
  });
  // The text of a CommandError becomes the error of the answer as it is, without the "invalid
  // args" prefix that argument errors get.
  t.add("fails", CommandThread::Main, [](CommandArgs&) -> Json { throw CommandError("读取失败"); });
  t.add("save_app_store", CommandThread::Main, [](CommandArgs& a) { return a.request(kSnapshot).json("snapshot"); });
  t.add("get_app_version", CommandThread::Main, [](CommandArgs&) { return Json("1.0.0"); });
  // Answers arrays nested `depth` deep, built without the reader's limit.
  t.add("deep_answer", CommandThread::Main, [](CommandArgs& a) {
    Json v = 0;
    // Each round puts the value into one more array, so depth 2 gives [[0]]. The value is moved
    // because a copy would walk the whole nest again in each round.
    for (std::uint64_t i = 0; i < a.unsigned_number("depth"); ++i) {
      Json outer = Json::array();
      outer.push_back(std::move(v));
      v = std::move(outer);
    }
    return v;
  });
  return t;
}

// Sends one command all the way through the dispatcher and returns its answer. The callback writes
// to locals of this function, so the collected tasks have to run before it returns. Both runners
// are the same object, as the choice between them is tested separately.
Answer call(const std::string& name, const std::string& args) {
  // Built on the first call and shared by the later ones, which works because the commands keep no
  // state.
  static CommandTable table = make_table();
  InlineTasks tasks;
  Answer got;
  bool answered = false;
  bool handled = dispatch_command(
      table, name, args,
      [&](Answer a) {
        got = a;
        answered = true;
      },
      TaskRunners{tasks, tasks});
  EXPECT_TRUE(handled);
  // A main-thread command has answered by now and left nothing here; for the other kinds this loop
  // does the work.
  for (auto& t : tasks.pending) t();
  EXPECT_TRUE(answered);
  return got;
}

struct ErrorCase {
  const char* command;
  const char* args;
  const char* error;
};

// Covers a missing key, wrong types, wrong array lengths, missing and repeated fields, and numbers
// outside a byte. The length texts differ by direction: for a record with one field, [] is told
// how many elements are expected, while two elements are told that fewer are.
TEST(Dispatcher, ArgumentErrorsAnswerOneExactText) {
  const ErrorCase cases[] = {
      {"set_window_display_mode", "{}",
       "invalid args `mini` for command `set_window_display_mode`: command set_window_display_mode missing required "
       "key mini"},
      {"set_always_on_top", R"({"value":1})",
       "invalid args `value` for command `set_always_on_top`: invalid type: integer `1`, expected a boolean"},
      {"set_always_on_top", R"({"value":null})",
       "invalid args `value` for command `set_always_on_top`: invalid type: unit value, expected a boolean"},
      {"set_always_on_top", R"({"value":"yes"})",
       "invalid args `value` for command `set_always_on_top`: invalid type: string \"yes\", expected a boolean"},
      {"search_music", R"({"keyword":1.5})",
       "invalid args `keyword` for command `search_music`: invalid type: floating point `1.5`, expected a string"},
      {"read_audio_file_bytes", R"({"request":[]})",
       "invalid args `request` for command `read_audio_file_bytes`: invalid length 0, expected struct "
       "ReadAudioFileRequest with 1 element"},
      {"read_audio_file_bytes", R"({"request":["/a","/b"]})",
       "invalid args `request` for command `read_audio_file_bytes`: invalid length 2, expected fewer elements in "
       "array"},
      {"read_audio_file_bytes", R"({"request":{}})",
       "invalid args `request` for command `read_audio_file_bytes`: missing field `path`"},
      {"read_audio_file_bytes", R"({"request":{"path":"/a","path":"/b"}})",
       "invalid args `request` for command `read_audio_file_bytes`: duplicate field `path`"},
      {"read_audio_file_bytes", R"({"request":"/a"})",
       "invalid args `request` for command `read_audio_file_bytes`: invalid type: string \"/a\", expected struct "
       "ReadAudioFileRequest"},
      {"read_audio_file_bytes", R"({"request":{"path":false}})",
       "invalid args `request` for command `read_audio_file_bytes`: invalid type: boolean `false`, expected a string"},
      {"save_media_asset", R"({"request":["sound","a.mp3"]})",
       "invalid args `request` for command `save_media_asset`: invalid length 2, expected struct SaveMediaAssetRequest "
       "with 3 elements"},
      {"save_media_asset", R"({"request":{"kind":"sound","filename":"a","bytes":[1,256]}})",
       "invalid args `request` for command `save_media_asset`: invalid value: integer `256`, expected u8"},
      {"save_media_asset", R"({"request":{"kind":"sound","filename":"a","bytes":[-1]}})",
       "invalid args `request` for command `save_media_asset`: invalid value: integer `-1`, expected u8"},
      {"save_media_asset", R"({"request":{"kind":"sound","filename":"a","bytes":"AAAA"}})",
       "invalid args `request` for command `save_media_asset`: invalid type: string \"AAAA\", expected a sequence"},
      {"fails", "{}", "读取失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    Answer a = call(c.command, c.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, c.error);
  }
}

// A request may be an array in field order or an object with named fields. Unknown names are
// ignored, both inside the request (extra, note) and beside an argument (other).
TEST(Dispatcher, RequestRecordsReadInBothForms) {
  // value_json is JSON text, so an answer that is a string keeps its quotes.
  EXPECT_EQ(call("read_audio_file_bytes", R"({"request":["/x.mp3"]})").value_json, "\"/x.mp3\"");
  EXPECT_EQ(call("read_audio_file_bytes", R"({"request":{"path":"/y.mp3","extra":1}})").value_json, "\"/y.mp3\"");
  EXPECT_EQ(
      call("save_media_asset", R"({"request":{"kind":"sound","filename":"a","bytes":[1,2],"note":"x"}})").value_json,
      R"({"kind":"sound","size":2})");
  EXPECT_EQ(call("set_always_on_top", R"({"value":true,"other":5})").value_json, "true");
}

// A name has to match in full: a capital letter, a trailing space, an empty name and a mere prefix
// all fail. The dispatcher then returns false without touching the callback, and the caller has to
// give the answer.
TEST(Dispatcher, UnknownNamesAreLeftToTheShell) {
  CommandTable table = make_table();
  InlineTasks tasks;
  for (const char* name : {"Set_always_on_top", "set_always_on_top ", "", "set_always"}) {
    bool answered = false;
    EXPECT_FALSE(dispatch_command(
        table, name, "{}", [&](Answer) { answered = true; }, TaskRunners{tasks, tasks}))
        << name;
    EXPECT_FALSE(answered);
  }
  EXPECT_EQ(command_not_found_text("Set_always_on_top"), "Command Set_always_on_top not found");
}

// Two levels give [[7]]. There are no spaces, so the text can be compared directly with the
// compact form in which the answer is written.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + "7" + std::string(depth, ']'); }

TEST(Dispatcher, DeepArgumentsAreRefusedWithTheDepthText) {
  // The text names the command but no argument, because the limit holds for the argument text as a
  // whole.
  const std::string refused = "invalid args for command `save_app_store`: " + json_depth_error_text();
  // The argument object and the request record take two of the levels.
  struct Case {
    std::size_t snapshot_depth;
    bool accepted;
  } cases[] = {{kMaxJsonDepth - 2, true}, {kMaxJsonDepth - 1, false}, {40000, false}, {1000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.snapshot_depth);
    const std::string snapshot = nested_arrays(c.snapshot_depth);
    // Object and array form both put two levels around the snapshot, so the same depth is the last
    // accepted one in either.
    for (const std::string& args :
         {R"({"request":{"snapshot":)" + snapshot + "}}", R"({"request":[)" + snapshot + "]}"}) {
      Answer a = call("save_app_store", args);
      EXPECT_EQ(a.ok, c.accepted);
      if (c.accepted)
        EXPECT_EQ(a.value_json, snapshot);
      else
        EXPECT_EQ(a.error, refused);
    }
  }
}

// The limit holds for answers too: 512 levels pass and 513 are refused. The error is the bare
// depth text, as the arguments themselves were in order.
TEST(Dispatcher, ADeepAnswerIsAnErrorNotACrash) {
  EXPECT_TRUE(call("deep_answer", R"({"depth":512})").ok);
  for (int depth : {513, 100000}) {
    Answer a = call("deep_answer", R"({"depth":)" + std::to_string(depth) + "}");
    EXPECT_FALSE(a.ok) << depth;
    EXPECT_EQ(a.error, json_depth_error_text());
  }
}

// A name arrives as the JSON text of the page's string.
TEST(Dispatcher, CommandNamesMatchExactly) {
  struct Case {
    const char* name_json;
    const char* answer_json;  // the error literal, or "" when the command runs
  } cases[] = {
      {R"("get_app_version")", ""},
      {R"("get_app_version\u0000evil")", R"("Command get_app_version\u0000evil not found")"},
      {R"("get_app_version\u0000")", R"("Command get_app_version\u0000 not found")"},
      {R"("get_app_version\ud800")", R"("Command get_app_version\ud800 not found")"},
      {R"("get_app_version\udc00x")", R"("Command get_app_version\udc00x not found")"},
      {R"("get_app_version ")", R"("Command get_app_version  not found")"},
      {R"("Get_app_version")", R"("Command Get_app_version not found")"},
      {R"("get_app_version\ud83d\ude00")", R"("Command get_app_version😀 not found")"},
  };
  CommandTable table = make_table();
  InlineTasks tasks;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name_json);
    // A name that cannot be decoded leaves handled false without any dispatch, and so ends in the
    // same answer as an unknown one.
    const auto name = decode_command_name(c.name_json);
    bool answered = false;
    const bool handled = name && dispatch_command(
                                     table, *name, "{}", [&](Answer a) { answered = a.ok; }, TaskRunners{tasks, tasks});
    // An empty answer_json marks the row whose command has to run; answered holds a.ok there, so a
    // run that ends in an error does not pass.
    if (!*c.answer_json) {
      EXPECT_TRUE(handled && answered);
      continue;
    }
    EXPECT_FALSE(handled);
    EXPECT_EQ(command_not_found_json(c.name_json), c.answer_json);
  }
  // The page reads the answer back as the name it sent.
  EXPECT_EQ(Json::parse(command_not_found_json(R"("get_app_version\u0000evil")")).get<std::string>(),
            std::string("Command get_app_version") + '\0' + "evil not found");
}

// A true result means only that the command was accepted. The answer comes when the queued task
// runs, so whatever the callback refers to has to live until then.
TEST(Dispatcher, TaskCommandsReturnBeforeAnswering) {
  CommandTable table = make_table();
  InlineTasks tasks;
  bool answered = false;
  EXPECT_TRUE(dispatch_command(
      table, "search_music", R"({"keyword":"雨"})", [&](Answer) { answered = true; }, TaskRunners{tasks, tasks}));
  EXPECT_FALSE(answered);
  ASSERT_EQ(tasks.pending.size(), 1u);
  tasks.pending[0]();
  EXPECT_TRUE(answered);
}

// One command of each kind is sent and the collected tasks are never run, so the only answer is
// that of the main-thread command and each runner is left with one task.
TEST(Dispatcher, NetworkCommandsRunOnTheirOwnWorkers) {
  CommandTable table = make_table();
  InlineTasks tasks;
  InlineTasks network;
  int answers = 0;
  const TaskRunners runners{tasks, network};
  dispatch_command(
      table, "search_music", R"({"keyword":"k"})", [&](Answer) { ++answers; }, runners);
  dispatch_command(
      table, "read_audio_waveform", "{}", [&](Answer) { ++answers; }, runners);
  dispatch_command(
      table, "get_app_version", "{}", [&](Answer) { ++answers; }, runners);
  EXPECT_EQ(answers, 1);  // the main-thread command, at once
  EXPECT_EQ(network.pending.size(), 1u);
  EXPECT_EQ(tasks.pending.size(), 1u);
}

TEST(Dispatcher, ThreadPoolAnswersEveryTask) {
  CommandTable table = make_table();
  ThreadPool pool(4);
  // The callbacks run on several workers at once, so the counter is atomic. Each increment yields
  // a different number, so just one callback sees 100 and sets the promise, which would throw if
  // it were set twice.
  std::atomic<int> answers{0};
  std::promise<void> done;
  for (int i = 0; i < 100; ++i) {
    dispatch_command(
        table, "search_music", R"({"keyword":"k"})",
        [&](Answer a) {
          EXPECT_TRUE(a.ok);
          if (++answers == 100) done.set_value();
        },
        TaskRunners{pool, pool});
  }
  // The callbacks use locals of this test by reference, so it must not go on before the hundredth
  // answer is in.
  done.get_future().wait();
  EXPECT_EQ(answers.load(), 100);
}

// The name alone decides: a different thread kind and a different function do not make the second
// one a separate command.
TEST(CommandTable, RefusesASecondDeclarationOfOneName) {
  CommandTable table;
  table.add("get_app_version", CommandThread::Main, [](CommandArgs&) { return Json("1"); });
  EXPECT_THROW(table.add("get_app_version", CommandThread::Task, [](CommandArgs&) { return Json("2"); }),
               std::logic_error);
  // The first declaration stays in force.
  const CommandTable::Entry* entry = table.find("get_app_version");
  ASSERT_NE(entry, nullptr);
  // Main, and not the Task of the refused call, shows that the entry was left untouched.
  EXPECT_EQ(entry->thread, CommandThread::Main);
}

}  // namespace
}  // namespace pellow
