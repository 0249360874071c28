#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "config/app_config.hpp"
#include "window/window_host.hpp"

namespace pellow {

// The GTK window behind the window commands.
class GtkWindowHandle : public WindowHandle {
 public:
  explicit GtkWindowHandle(GtkWindow* window);
  ~GtkWindowHandle() override;

  bool is_minimized() override;
  bool is_maximized() override;
  void minimize() override;
  void unminimize() override;
  void show() override;
  void set_focus() override;
  void unmaximize() override;
  void set_min_size(int width, int height) override;
  void set_size(int width, int height) override;
  void center() override;
  void set_always_on_top(bool on_top) override;

  GtkWindow* gtk() const { return window_; }
  void toggle_maximize();

 private:
  static gboolean on_state_event(GtkWidget*, GdkEventWindowState* event, gpointer self);
  GtkWindow* window_;
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  GdkWindowState state_ = static_cast<GdkWindowState>(0);
  // A size asked for that the window system has not confirmed yet; centring
  // right after a resize must use it, not the old size.
  int pending_width_ = 0;
  int pending_height_ = 0;
};

// Windows by label, as long as they exist.
class GtkWindowHost : public WindowHost {
 public:
  WindowHandle* find_window(const std::string& label) override;
  GtkWindowHandle* create_main_window(const WindowConfig& config);
  GtkWindowHandle* main_window();

 private:
  std::map<std::string, std::unique_ptr<GtkWindowHandle>> windows_;
};

}  // namespace pellow
