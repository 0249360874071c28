#include "shell/file_drops.hpp"

#include <string>
#include <vector>

namespace pellow {
namespace {

struct DropState {
  EventSink* events;
  bool inside = false;
  bool dropping = false;
  int x = 0;
  int y = 0;
  std::vector<std::string> paths;
};

void send(DropState& s, const char* type) {
  Json paths = Json::array();
  for (const auto& p : s.paths) paths.push_back(p);
  s.events->emit("__drag-drop", Json{{"type", type}, {"paths", paths}, {"position", {{"x", s.x}, {"y", s.y}}}});
}

std::vector<std::string> local_paths(GtkSelectionData* data) {
  std::vector<std::string> out;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return out;
  for (gchar** u = uris; *u; ++u) {
    gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    if (path) {
      out.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return out;
}

gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  s.x = x;
  s.y = y;
  if (!s.inside) {
    s.inside = true;
    s.dropping = false;
    send(s, "enter");
  } else {
    send(s, "over");
  }
  return FALSE;  // the web view goes on with its own handling
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  // GTK sends a leave right before a drop too; only a leave without drop counts.
  if (s.dropping) return;
  s.inside = false;
  send(s, "leave");
  s.paths.clear();
}

gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  s.x = x;
  s.y = y;
  s.dropping = true;
  return FALSE;
}

void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  auto paths = local_paths(selection);
  if (!paths.empty()) s.paths = std::move(paths);
  if (s.dropping) {
    send(s, "drop");
    s.dropping = false;
    s.inside = false;
    s.paths.clear();
  }
}

}  // namespace

void watch_file_drops(GtkWidget* web_view, EventSink& events) {
  auto* state = new DropState{&events};
  g_signal_connect(web_view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(web_view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(web_view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(web_view, "drag-data-received", G_CALLBACK(on_data), state);
  g_object_set_data_full(G_OBJECT(web_view), "pellow-drop-state", state,
                         [](gpointer p) { delete static_cast<DropState*>(p); });
}

}  // namespace pellow
