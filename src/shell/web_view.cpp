#include "shell/web_view.hpp"

#include <glib/gstdio.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "bridge/json_writer.hpp"
#include "shell/page_interface_source.hpp"
#include "shell/uri_schemes.hpp"

namespace pellow {
namespace {

std::string uri_scheme(const char* uri) {
  if (!uri) return "";
  const char* colon = std::strchr(uri, ':');
  return colon ? std::string(uri, colon) : "";
}

void enable_feature(WebKitSettings* settings, const char* identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(f), identifier) == 0)
      webkit_settings_set_feature_enabled(settings, f, TRUE);
  }
  webkit_feature_list_unref(features);
}

// Whether GL can run on a GPU: a render node this process may open, and Mesa
// not told to render in software. Software GL only (a virtual display, a
// machine without a driver) gains nothing from accelerated compositing and
// pays about 100 MB of the web process for it.
bool gpu_rendering_available() {
  const char* software = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software && *software && g_strcmp0(software, "0") != 0) return false;
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (!g_str_has_prefix(name, "renderD")) continue;
    gchar* path = g_build_filename("/dev/dri", name, nullptr);
    found = g_access(path, R_OK | W_OK) == 0;
    g_free(path);
    if (found) break;
  }
  g_dir_close(dir);
  return found;
}

std::string reply_text(bool ok, const std::string& value_or_error_json) {
  return std::string("{\"ok\":") + (ok ? "true,\"value\":" : "false,\"error\":") + value_or_error_json + "}";
}

}  // namespace

PageView::PageView(const WebViewOptions& options, const AssetTable& assets, const LocalFileScope& scope,
                   InvokeHandler on_invoke, WindowOpHandler on_window_op)
    : on_invoke_(std::move(on_invoke)), on_window_op_(std::move(on_window_op)) {
  context_ = webkit_web_context_new();
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  register_uri_schemes(context_, assets, scope);

  content_ = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "deskInvoke", nullptr);
  g_signal_connect(content_, "script-message-with-reply-received::deskInvoke", G_CALLBACK(on_invoke_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "deskWindow", nullptr);
  g_signal_connect(content_, "script-message-with-reply-received::deskWindow", G_CALLBACK(on_window_message), this);
  WebKitUserScript* script = webkit_user_script_new(
      page_interface_script(options.media_base_url, options.media_upload_url).c_str(),
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  // A global hotkey is no user gesture, and a sound must still fire.
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // The inspector is for a driven session only; a streamer's window shows none.
  webkit_settings_set_enable_developer_extras(settings, options.automation ? TRUE : FALSE);
  // Under automation the page's console goes to the log too: a test whose
  // driver session ended with a killed web process still sees the new page.
  if (options.automation) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  enable_feature(settings, "ExposeSpeakers");
  enable_feature(settings, "ExposeSpeakersWithoutMicrophone");
  // With a GPU the web view's own default (accelerated) stays.
  if (!gpu_rendering_available())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content_,
                                       "settings", settings, "website-policies", policies,
                                       "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  g_object_unref(policies);
  g_object_ref_sink(view_);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission), this);
  // The engine's own menu (Back, Reload, Inspect) never shows; the page's menus
  // open from its own contextmenu handlers, which run before this.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  // The page's blocking questions (a hotkey held by another sound) get a box
  // in the window's own words instead of the engine's English "JavaScript -
  // <address>" box. Under automation the driver answers them as usual.
  if (!options.automation) g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
  g_signal_connect(view_, "load-failed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) -> gboolean {
                     spdlog::error("page load failed: {}: {}", uri ? uri : "", error ? error->message : "");
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
}

// The library is on disk, so a page whose process died is loaded again; the
// marker in the address lets the new page tell the user once. A process that
// dies again and again is not restarted in a loop.
void PageView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  spdlog::error("web process ended unexpectedly ({})", static_cast<int>(reason));
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->page_.empty()) return;
  constexpr gint64 kWindowUs = 60 * G_USEC_PER_SEC;
  constexpr std::size_t kMostRestartsPerWindow = 3;
  const gint64 now = g_get_monotonic_time();
  std::erase_if(self->restarts_, [now](gint64 t) { return now - t > kWindowUs; });
  if (self->restarts_.size() >= kMostRestartsPerWindow) {
    spdlog::error("web process ended {} times within a minute; not reloading the page again",
                  self->restarts_.size() + 1);
    return;
  }
  self->restarts_.push_back(now);
  const std::string uri = std::string(kPageOrigin) + "/" + self->page_ + "?" + kRestartMarker;
  spdlog::info("reloading the page after the web process ended: {}", uri);
  webkit_web_view_load_uri(self->view_, uri.c_str());
}

PageView::~PageView() {
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
  g_object_unref(content_);
  g_object_unref(context_);
}

void PageView::load(const std::string& page) {
  page_ = page;
  webkit_web_view_load_uri(view_, (std::string(kPageOrigin) + "/" + page).c_str());
}

bool PageView::showing_own_page() const { return uri_scheme(webkit_web_view_get_uri(view_)) == kPageScheme; }

void PageView::emit(const std::string& event, const Json& payload) {
  // The record is JSON text from the writer, never text pasted into script.
  std::string script =
      "window.deskHost&&window.deskHost.__dispatch(" + write_json(Json{{"event", event}, {"payload", payload}}) + ")";
  struct Job {
    PageView* self;
    std::string script;
  };
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      +[](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        webkit_web_view_evaluate_javascript(job->self->view_, job->script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
        return G_SOURCE_REMOVE;
      },
      new Job{this, std::move(script)}, [](gpointer data) { delete static_cast<Job*>(data); });
}

gboolean PageView::on_invoke_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer data) {
  auto* self = static_cast<PageView*>(data);
  JSCContext* js = jsc_value_get_context(message);
  auto answer = [reply, js](const std::string& text) {
    JSCValue* value = jsc_value_new_string(js, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  };
  if (!self->showing_own_page() || !jsc_value_is_object(message)) {
    answer(reply_text(false, "\"command refused\""));
    return TRUE;
  }
  // The message is {cmd, args}: the name, and the argument object as JSON text
  // that goes straight to the bridge's own reader.
  JSCValue* cmd_value = jsc_value_object_get_property(message, "cmd");
  JSCValue* args_value = jsc_value_object_get_property(message, "args");
  const bool well_formed = jsc_value_is_string(cmd_value) && jsc_value_is_string(args_value);
  std::string command;
  std::string args_json;
  if (well_formed) {
    // The name as JSON text: a plain C string would end at a NUL or an
    // unpaired surrogate and so run a shorter name.
    char* c = jsc_value_to_json(cmd_value, 0);
    char* a = jsc_value_to_string(args_value);
    command = c ? c : "";
    args_json = a;
    g_free(c);
    g_free(a);
  }
  g_object_unref(cmd_value);
  g_object_unref(args_value);
  if (!well_formed) {
    answer(reply_text(false, "\"malformed command message\""));
    return TRUE;
  }
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  self->on_invoke_(command, std::move(args_json), [reply, js](std::string text) {
    JSCValue* value = jsc_value_new_string(js, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
  return TRUE;
}

gboolean PageView::on_window_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer data) {
  auto* self = static_cast<PageView*>(data);
  // Answered at once: the page does not wait for the window to react.
  JSCValue* done = jsc_value_new_null(jsc_value_get_context(message));
  webkit_script_message_reply_return_value(reply, done);
  g_object_unref(done);
  if (!self->showing_own_page() || !jsc_value_is_string(message)) return TRUE;
  char* raw = jsc_value_to_string(message);
  try {
    self->on_window_op_(Json::parse(raw).at("op").get<std::string>());
  } catch (const std::exception& e) {
    spdlog::warn("ignored malformed window message: {}", e.what());
  }
  g_free(raw);
  return TRUE;
}

gboolean PageView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action_decision = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(action_decision);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri_scheme(uri) != kPageScheme) {
    spdlog::warn("refused navigation to {}", uri ? uri : "");
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

gboolean PageView::on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  // Microphone capture and device listing serve the recorder and output choice.
  if (self->showing_own_page() &&
      (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) || WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean PageView::on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const bool confirm = type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  if (!confirm && type != WEBKIT_SCRIPT_DIALOG_ALERT) return FALSE;
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), parent ? gtk_window_get_title(parent) : "");
  if (confirm) gtk_dialog_add_button(GTK_DIALOG(box), "取消", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), "确定", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  const gint answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (confirm) webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_OK);
  return TRUE;
}

void PageView::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* self = static_cast<PageView*>(data);
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                     return static_cast<PageView*>(d)->view_;
                   }),
                   self);
}

}  // namespace pellow
