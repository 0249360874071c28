// A bare WebKitGTK window loading an empty page from a custom scheme. Prints
// "first command from the page" when the page's first script runs.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

// The handler name `ready` must match both the registration and the signal detail in main, or the
// message reaches nobody.
static const char kPage[] = "<!doctype html><script>window.webkit.messageHandlers.ready.postMessage('x')</script>";

// Answers every address of the scheme with the same page. The stream reads kPage in place without
// copying, which works because the array is static; the unref drops only our own reference.
static void serve(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, std::strlen(kPage), nullptr);
  webkit_uri_scheme_request_finish(request, stream, std::strlen(kPage), "text/html");
  g_object_unref(stream);
}

static void on_ready(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::printf("first command from the page: ready\n");
  // Stdout into a pipe is block-buffered, so without the flush a waiting reader would see the line
  // late.
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "ready");
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(on_ready), nullptr);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 944, 608);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // Loading starts only after the scheme, the message handler and the signal are in place, so the
  // page's first message finds its receiver.
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
