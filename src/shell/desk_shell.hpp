#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "access/local_file_scope.hpp"
#include "assets/asset_table.hpp"
#include "bridge/command_table.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/event_sink.hpp"
#include "bridge/task_runner.hpp"
#include "config/app_config.hpp"
#include "shell/main_window.hpp"

namespace pellow {

class PageView;

// Hands events to the page once it exists; events before that are kept.
class PageEventSink : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override;
  void attach(EventSink* target);

 private:
  std::mutex mutex_;
  EventSink* target_ = nullptr;
  std::vector<std::pair<std::string, Json>> early_;
};

struct ShellOptions {
  bool automation = false;
  std::string media_base_url;    // the loopback media server's base, or empty
  std::string media_upload_url;  // its address for media uploads, or empty
};

// The GTK side of the application: the main window with its web view, the
// command channel from the page and the window operations the page asks for.
class DeskShell {
 public:
  using SetupHook = std::function<void(LocalFileScope&)>;

  DeskShell(const AppConfig& config, const AssetTable& assets, LocalFileScope& scope, const CommandTable& commands,
            const TaskRunners& runners, GtkWindowHost& windows, PageEventSink& events, ShellOptions options);
  ~DeskShell();

  // Creates the main window from the configuration, runs `setup` once, then
  // runs the event loop until the window closes.
  void run(const SetupHook& setup);

 private:
  void handle_invoke(const std::string& command_json, std::string args_json, std::function<void(std::string)> reply);
  void handle_window_op(const std::string& op);

  const AppConfig& config_;
  const AssetTable& assets_;
  LocalFileScope& scope_;
  const CommandTable& commands_;
  TaskRunners runners_;
  ShellOptions options_;
  GtkWindowHost& windows_;
  PageEventSink& events_;
  std::unique_ptr<PageView> view_;
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);

  GdkEventButton last_press_{};
  bool close_allowed_ = false;
  guint close_deadline_ = 0;  // forces a window-system close the page did not answer
  bool page_seen_ = false;
};

}  // namespace pellow
