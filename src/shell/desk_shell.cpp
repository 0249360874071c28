/*
 * Runs the main window: shows the page, answers its commands and carries out its window
 * operations. A command goes through handle_invoke to the dispatcher, and its answer returns to
 * the page as JSON text. Events reach the page through PageEventSink, which holds them until a
 * view is attached. Closing is agreed with the page through `close_allowed_` and
 * `close_deadline_`: the first request from the window system notifies the page, and the window
 * goes when the page agrees or time runs out.
 */
#include "shell/desk_shell.hpp"

#include <spdlog/spdlog.h>

#include "bridge/command_name.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/memory_release.hpp"
#include "shell/file_drops.hpp"
#include "shell/web_view.hpp"

namespace pellow {

void PageEventSink::emit(const std::string& event, const Json& payload) {
  // The lock is held while the target runs, so attach(nullptr) can't return in the middle of an
  // emit that still uses the old target.
  std::lock_guard lock(mutex_);
  if (target_)
    target_->emit(event, payload);
  else
    early_.emplace_back(event, payload);
}

void PageEventSink::attach(EventSink* target) {
  std::lock_guard lock(mutex_);
  target_ = target;
  // Replays the held events in order before newer ones can get in. A null target needs an empty
  // queue, which an earlier attach to a view has left.
  for (auto& [event, payload] : early_) target_->emit(event, payload);
  early_.clear();
}

namespace {

std::string reply_for(const Answer& a) {
  if (a.ok) return "{\"ok\":true,\"value\":" + a.value_json + "}";
  // `replace` puts a substitute character for bytes that are not valid UTF-8, where the default
  // would throw while a failure is being reported.
  return "{\"ok\":false,\"error\":" + Json(a.error).dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

// Runs `fn` on the main thread; task commands answer from worker threads.
void on_main_thread(std::function<void()> fn) {
  auto* job = new std::function<void()>(std::move(fn));
  // The job lives on the heap because the caller may return before it runs; the last callback
  // frees it.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace

DeskShell::DeskShell(const AppConfig& config, const AssetTable& assets, LocalFileScope& scope,
                     const CommandTable& commands, const TaskRunners& runners, GtkWindowHost& windows,
                     PageEventSink& events, ShellOptions options)
    : config_(config),
      assets_(assets),
      scope_(scope),
      commands_(commands),
      runners_(runners),
      options_(options),
      windows_(windows),
      events_(events) {}

DeskShell::~DeskShell() = default;

void DeskShell::handle_invoke(const std::string& command_json, std::string args_json,
                              std::function<void(std::string)> reply) {
  const std::optional<std::string> name = decode_command_name(command_json);
  if (!name) {
    reply("{\"ok\":false,\"error\":" + command_not_found_json(command_json) + "}");
    return;
  }
  const std::string& command = *name;
  if (!page_seen_) {
    page_seen_ = true;
    spdlog::info("first command from the page: {}", command);
  }
  const bool main_thread_command = [&] {
    const auto* entry = commands_.find(command);
    return entry && entry->thread == CommandThread::Main;
  }();
  const std::size_t args_bytes = args_json.size();
  // After a large call the freed memory goes back to the system once the
  // answer has been handed over.
  Responder respond = [reply, main_thread_command, args_bytes](Answer a) {
    std::string text = reply_for(a);
    a = Answer{};
    auto answer = [reply, args_bytes](std::string text) {
      const std::size_t handled = args_bytes + text.size();
      reply(std::move(text));
      release_memory_after_call(handled);
    };
    // Main-thread commands answer directly; the others have to hop over, because GTK widgets
    // belong to the main thread.
    if (main_thread_command)
      answer(std::move(text));
    else
      on_main_thread([answer, text = std::move(text)]() mutable { answer(std::move(text)); });
  };
  // `reply` is still usable below because the responder captured a copy of it.
  if (!dispatch_command(commands_, command, std::move(args_json), respond, runners_)) {
    reply("{\"ok\":false,\"error\":" + command_not_found_json(command_json) + "}");
  }
}

void DeskShell::handle_window_op(const std::string& op) {
  GtkWindowHandle* main = windows_.main_window();
  if (!main) return;
  GtkWindow* window = main->gtk();
  if (op == "startDragging") {
    // A double click arrives as GDK_2BUTTON_PRESS and starts no drag.
    if (last_press_.type == GDK_BUTTON_PRESS)
      gtk_window_begin_move_drag(window, static_cast<gint>(last_press_.button), static_cast<gint>(last_press_.x_root),
                                 static_cast<gint>(last_press_.y_root), last_press_.time);
  } else if (op == "minimize") {
    gtk_window_iconify(window);
  } else if (op == "toggleMaximize") {
    main->toggle_maximize();
  } else if (op == "close") {
    // Lets on_delete pass the delete event that gtk_window_close causes, without asking the page
    // again.
    close_allowed_ = true;
    gtk_window_close(window);
  } else if (op == "keepOpen") {
    // The page asked the user about unsaved changes before a window-system
    // close: the deadline must not close the window under the question.
    if (close_deadline_) g_source_remove(close_deadline_);
    close_deadline_ = 0;
    // The next close from the window system asks the page again.
    close_allowed_ = false;
  } else {
    spdlog::warn("unknown window operation {}", op);
  }
}

// The page's own close button has already saved; a close from the window system
// gives the page the chance to write its pending save first, with a deadline so
// a stuck page never keeps the window open.
gboolean DeskShell::on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* self = static_cast<DeskShell*>(data);
  if (self->close_allowed_) return FALSE;
  // Set before the page has answered, so that the deadline's own close, or a second one by the
  // user, goes through.
  self->close_allowed_ = true;
  self->events_.emit("__close-requested", Json::object());
  struct Deadline {
    DeskShell* self;
    GtkWidget* window;
  };
  // The deadline may fire after the window was destroyed: this reference keeps the pointer valid,
  // and the realized check then skips the close.
  g_object_ref(widget);
  self->close_deadline_ = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, 4,
      +[](gpointer data) -> gboolean {
        auto* d = static_cast<Deadline*>(data);
        // The source ends with this run, so a later keepOpen must not try to remove its id.
        d->self->close_deadline_ = 0;
        if (gtk_widget_get_realized(d->window)) gtk_window_close(GTK_WINDOW(d->window));
        return G_SOURCE_REMOVE;
      },
      new Deadline{self, widget},
      +[](gpointer data) {
        auto* d = static_cast<Deadline*>(data);
        g_object_unref(d->window);
        delete d;
      });
  return TRUE;
}

void DeskShell::run(const SetupHook& setup) {
  GtkWindowHandle* main = windows_.create_main_window(config_.window);
  view_ = std::make_unique<PageView>(
      WebViewOptions{options_.automation, options_.media_base_url, options_.media_upload_url}, assets_, scope_,
      [this](const std::string& c, std::string a, std::function<void(std::string)> r) {
        handle_invoke(c, std::move(a), std::move(r));
      },
      [this](const std::string& op) { handle_window_op(op); });
  events_.attach(view_.get());

  GtkWidget* web = view_->widget();
  // The press that starts a title-bar drag is the one the page reacts to.
  g_signal_connect(web, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* e, gpointer self) -> gboolean {
                     // The event is valid just during the handler, so a copy is kept for
                     // startDragging; FALSE lets the web view handle the press too.
                     static_cast<DeskShell*>(self)->last_press_ = *e;
                     return FALSE;
                   }),
                   this);
  if (config_.window.drag_drop_enabled) watch_file_drops(web, events_);
  gtk_container_add(GTK_CONTAINER(main->gtk()), web);
  g_signal_connect(main->gtk(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  g_signal_connect(main->gtk(), "delete-event", G_CALLBACK(on_delete), this);
  view_->load(config_.window.url);
  gtk_widget_show_all(GTK_WIDGET(main->gtk()));
  // Setup runs with the window already shown but before the event loop starts.
  if (setup) setup(scope_);
  gtk_main();
  // The loop has ended: events emitted from here on are held instead of reaching the view.
  events_.attach(nullptr);
}

}  // namespace pellow
