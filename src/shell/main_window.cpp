/*
 * Wraps the GTK window for the window commands and keeps a table of such handles by label. A
 * handle calls GTK directly, while its signal handlers record what the window system reports back:
 * the state flags and whether a requested size has arrived. The host creates the window together
 * with its handle and erases the entry when the window is destroyed, so pointers obtained from the
 * host must not be kept beyond that.
 */
#include "shell/main_window.hpp"

namespace pellow {

namespace {
void require_realized(GtkWindow* w) {
  if (!w || !GTK_IS_WINDOW(w)) throw WindowError("the window is no longer available");
}
}  // namespace

GtkWindowHandle::GtkWindowHandle(GtkWindow* window) : window_(window) {
  // The handle's own reference keeps the object's memory valid after GTK destroys the window,
  // which the destructor relies on when it disconnects the handlers.
  g_object_ref(window_);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state_event), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
}

gboolean GtkWindowHandle::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<GtkWindowHandle*>(data);
  // Only an exact match counts as confirmation. After set_size(800, 600) a late event for 1024x768
  // leaves the pending size alone, and the one for 800x600 clears it.
  if (event->width == self->pending_width_ && event->height == self->pending_height_) {
    self->pending_width_ = 0;
    self->pending_height_ = 0;
  }
  return FALSE;
}

GtkWindowHandle::~GtkWindowHandle() {
  // The handlers carry a bare pointer to this handle, so they must go before it does, even if the
  // window lives on.
  g_signal_handlers_disconnect_by_data(window_, this);
  g_object_unref(window_);
}

gboolean GtkWindowHandle::on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<GtkWindowHandle*>(self)->state_ = event->new_window_state;
  return FALSE;
}

bool GtkWindowHandle::is_minimized() {
  require_realized(window_);
  // Reads the flags of the last state event, so a minimize() shows up here only once the window
  // system has reported it; before the first event the answer is false.
  return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

bool GtkWindowHandle::is_maximized() {
  require_realized(window_);
  return gtk_window_is_maximized(window_);
}

void GtkWindowHandle::minimize() {
  require_realized(window_);
  gtk_window_iconify(window_);
}

void GtkWindowHandle::unminimize() {
  require_realized(window_);
  gtk_window_deiconify(window_);
}

void GtkWindowHandle::show() {
  require_realized(window_);
  gtk_widget_show(GTK_WIDGET(window_));
}

void GtkWindowHandle::set_focus() {
  require_realized(window_);
  gtk_window_present(window_);
}

void GtkWindowHandle::unmaximize() {
  require_realized(window_);
  gtk_window_unmaximize(window_);
}

void GtkWindowHandle::set_min_size(int width, int height) {
  require_realized(window_);
  GdkGeometry hints{};
  hints.min_width = width;
  hints.min_height = height;
  // The flag limits the call to the minimum size; the zeros in the other hint fields are ignored.
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
}

void GtkWindowHandle::set_size(int width, int height) {
  require_realized(window_);
  gtk_window_resize(window_, width, height);
  // GTK drops a resize asked for while it still waits for the window system to
  // confirm an earlier one; asking the window system directly as well makes
  // quick mode switches land.
  if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_))) gdk_window_resize(gdk_window, width, height);
  // Remembered for center(), which may run before the configure event arrives.
  pending_width_ = width;
  pending_height_ = height;
}

// Centres within the work area, which leaves out panels, and adds its origin so the window stays
// on its monitor. An 800x600 window in a 1920x1040 area at (1920, 0) moves to (2480, 220).
void GtkWindowHandle::center() {
  require_realized(window_);
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  // A window that is not realized has no GdkWindow and so no monitor of its own; the primary one
  // stands in, and the first monitor if there is no primary.
  GdkMonitor* monitor =
      gdk_window ? gdk_display_get_monitor_at_window(display, gdk_window) : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) throw WindowError("no monitor to centre the window on");
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  int width = pending_width_, height = pending_height_;
  if (width <= 0 || height <= 0) gtk_window_get_size(window_, &width, &height);
  gtk_window_move(window_, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

void GtkWindowHandle::set_always_on_top(bool on_top) {
  require_realized(window_);
  gtk_window_set_keep_above(window_, on_top);
}

void GtkWindowHandle::toggle_maximize() {
  if (gtk_window_is_maximized(window_))
    gtk_window_unmaximize(window_);
  else
    gtk_window_maximize(window_);
}

WindowHandle* GtkWindowHost::find_window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// The downcast holds because the map stores only GtkWindowHandle objects. The result is null
// unless a window was created under the label "main" and still exists.
GtkWindowHandle* GtkWindowHost::main_window() { return static_cast<GtkWindowHandle*>(find_window("main")); }

GtkWindowHandle* GtkWindowHost::create_main_window(const WindowConfig& config) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_keep_above(window, config.always_on_top);
  auto handle = std::make_unique<GtkWindowHandle>(window);
  handle->set_min_size(config.min_width, config.min_height);
  GtkWindowHandle* raw = handle.get();
  windows_[config.label] = std::move(handle);
  // The label stops answering once the window is gone.
  struct Forget {
    GtkWindowHost* host;
    std::string label;
  };
  // Erasing the entry deletes the handle, so this runs after the ordinary destroy handlers, which
  // may still use it. The closure owns the Forget record and frees it when the signal connection
  // goes; the host is held by bare pointer and must outlive the window.
  g_signal_connect_data(
      widget, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* f = static_cast<Forget*>(data);
        f->host->windows_.erase(f->label);
      }),
      new Forget{this, config.label}, [](gpointer data, GClosure*) { delete static_cast<Forget*>(data); },
      G_CONNECT_AFTER);
  return raw;
}

}  // namespace pellow
