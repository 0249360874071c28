#include "shell/file_drops.hpp"

#include <string>
#include <vector>

namespace pellow {
namespace {

struct DropState {
  EventSink* events = nullptr;
  bool inside = false;
  bool dropping = false;
  guint pending_leave = 0;  // idle source of a leave that a drop may still cancel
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

void cancel_pending_leave(DropState& s) {
  if (s.pending_leave == 0) return;
  g_source_remove(s.pending_leave);
  s.pending_leave = 0;
}

void reset(DropState& s) {
  s.inside = false;
  s.dropping = false;
  s.paths.clear();
}

gboolean on_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  s.x = x;
  s.y = y;
  cancel_pending_leave(s);  // left and came back within one turn of the loop
  if (!s.inside) {
    s.inside = true;
    s.dropping = false;
    s.paths.clear();
    send(s, "enter");
  } else {
    send(s, "over");
  }
  return FALSE;  // the web view goes on with its own handling
}

gboolean emit_leave(gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  s.pending_leave = 0;
  send(s, "leave");
  reset(s);
  return G_SOURCE_REMOVE;
}

// GTK sends the leave right before the drop, in the same turn of the loop, so
// the leave is held back until the loop is idle: a drop that follows cancels it.
void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  if (s.dropping || s.pending_leave != 0) return;
  s.pending_leave = g_idle_add(emit_leave, &s);
}

void send_drop(DropState& s) {
  send(s, "drop");
  reset(s);
}

gboolean on_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  cancel_pending_leave(s);
  s.x = x;
  s.y = y;
  // The web view fetched the data while the pointer moved, so no further
  // data arrives for the drop itself: send what is known now.
  if (!s.paths.empty())
    send_drop(s);
  else
    s.dropping = true;
  return FALSE;
}

void on_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
  auto& s = *static_cast<DropState*>(data);
  auto paths = local_paths(selection);
  if (!paths.empty()) s.paths = std::move(paths);
  if (s.dropping) send_drop(s);
}

void free_state(gpointer p) {
  auto* s = static_cast<DropState*>(p);
  cancel_pending_leave(*s);
  delete s;
}

}  // namespace

void watch_file_drops(GtkWidget* web_view, EventSink& events) {
  auto* state = new DropState();
  state->events = &events;
  g_signal_connect(web_view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(web_view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(web_view, "drag-drop", G_CALLBACK(on_drop), state);
  g_signal_connect(web_view, "drag-data-received", G_CALLBACK(on_data), state);
  g_object_set_data_full(G_OBJECT(web_view), "pellow-drop-state", state, free_state);
}

}  // namespace pellow
