/*
 * Routes X protocol errors of one connection into a trap object: the constructor swaps in a
 * process-wide handler, which finds the live trap through a global pointer because Xlib passes it
 * no user data.
 */
#include "platform/linux/x11_error_trap.hpp"

#include <atomic>

namespace pellow {
namespace {
std::atomic<XErrorTrap*> g_active_trap{nullptr};
}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
  previous_ = XSetErrorHandler(&XErrorTrap::on_error);
  g_active_trap.store(this);
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);  // no late error of ours may reach the previous handler
  g_active_trap.store(nullptr);
  XSetErrorHandler(previous_);
}

std::optional<unsigned char> XErrorTrap::sync() {
  // Requests are buffered and their errors arrive later, so first_error_ is conclusive only after
  // this round trip.
  XSync(display_, False);
  return first_error_;
}

int XErrorTrap::on_error(Display* display, XErrorEvent* event) {
  XErrorTrap* trap = g_active_trap.load();
  if (trap && trap->display_ == display) {
    if (!trap->first_error_) trap->first_error_ = event->error_code;
    return 0;
  }
  if (trap && trap->previous_) return trap->previous_(display, event);
  return 0;
}

}  // namespace pellow
