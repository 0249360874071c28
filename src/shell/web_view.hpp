#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <vector>

#include "access/local_file_scope.hpp"
#include "assets/asset_table.hpp"
#include "bridge/event_sink.hpp"

namespace pellow {

struct WebViewOptions {
  bool automation = false;
  std::string media_base_url;    // where the page's media elements stream local files from
  std::string media_upload_url;  // where the page sends media files' bytes to be stored
};

// Answers one invoke message: the command name as the JSON text of the page's
// string (see bridge/command_name.hpp), the argument object's JSON text, and a callback taking the JSON text of
// {"ok":..,"value"|"error":..}.
using InvokeHandler =
    std::function<void(const std::string& command, std::string args_json, std::function<void(std::string)> reply)>;
// A window operation asked by the page ("startDragging", "minimize", ...).
using WindowOpHandler = std::function<void(const std::string& op)>;

// The web view of the main window: page and file schemes, the page interface,
// media and device permissions, and navigation kept to the application's pages.
class PageView : public EventSink {
 public:
  PageView(const WebViewOptions& options, const AssetTable& assets, const LocalFileScope& scope,
           InvokeHandler on_invoke, WindowOpHandler on_window_op);
  ~PageView() override;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  void load(const std::string& page);
  void emit(const std::string& event, const Json& payload) override;  // any thread
  bool showing_own_page() const;

 private:
  static gboolean on_invoke_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static gboolean on_window_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  InvokeHandler on_invoke_;
  WindowOpHandler on_window_op_;
  std::string page_;              // the page loaded, reloaded when its process dies
  std::vector<gint64> restarts_;  // monotonic times of recent reloads after a crash
};

// Query of the address a page is reloaded with after its process ended.
inline constexpr const char* kRestartMarker = "restarted=web-process";

}  // namespace pellow
