/*
 * Implements the second X client on its own Xlib connection, with its State translating test
 * modifiers to this server's bits. The constructor finds the Num Lock bit before any grab or lock
 * query needs it. Only connected() may be called when the display could not be opened.
 */
#include "x_test_client.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>

namespace pellow::testing {
namespace {

// Xlib's error handler is process-wide and gets no user pointer, so the result has to travel
// through a global.
bool g_refused = false;
int note_error(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}

// The map has eight rows, one per modifier bit, of max_keypermod key codes each. Num Lock in row 4
// gives 1 << 4 = 16, which is Mod2Mask. Unused slots hold 0, so a missing Num Lock key must skip
// the search or it would match them.
unsigned num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap* map = XGetModifierMapping(display);
  unsigned mask = 0;
  for (int index = 0; index < 8 && num_lock != 0; ++index) {
    for (int slot = 0; slot < map->max_keypermod; ++slot) {
      if (map->modifiermap[index * map->max_keypermod + slot] == num_lock) mask = 1u << index;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

struct XTestClient::State {
  Display* display = nullptr;
  unsigned num_lock = 0;

  unsigned x_modifiers(unsigned test) const {
    unsigned mods = 0;
    if (test & kTestCtrl) mods |= ControlMask;
    if (test & kTestAlt) mods |= Mod1Mask;
    if (test & kTestShift) mods |= ShiftMask;
    if (test & kTestCapsLock) mods |= LockMask;
    if (test & kTestNumLock) mods |= num_lock;
    return mods;
  }
};

XTestClient::XTestClient(const std::string& display) : state_(std::make_unique<State>()) {
  state_->display = XOpenDisplay(display.c_str());
  if (!state_->display) return;
  state_->num_lock = num_lock_mask(state_->display);
  Bool supported = False;
  // Without this, auto-repeat sends a release before each repeated press, and
  // presses_until_release would stop after the first.
  XkbSetDetectableAutoRepeat(state_->display, True, &supported);
}

XTestClient::~XTestClient() {
  if (state_->display) XCloseDisplay(state_->display);
}

bool XTestClient::connected() const { return state_->display != nullptr; }

bool XTestClient::grab(const std::string& keysym_name, unsigned test_modifiers) {
  Display* d = state_->display;
  const KeyCode keycode = XKeysymToKeycode(d, XStringToKeysym(keysym_name.c_str()));
  if (keycode == 0) return false;
  // Flushes out errors of earlier requests first, so they are not taken for a refusal of this
  // grab.
  XSync(d, False);
  g_refused = false;
  XErrorHandler previous = XSetErrorHandler(note_error);
  XGrabKey(d, keycode, state_->x_modifiers(test_modifiers), DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  // XGrabKey does not wait for an answer. A refusal arrives during this round trip, so the old
  // handler may only come back after it.
  XSync(d, False);
  XSetErrorHandler(previous);
  return !g_refused;
}

unsigned XTestClient::locked() const {
  XkbStateRec state;
  XkbGetState(state_->display, XkbUseCoreKbd, &state);
  unsigned out = 0;
  if (state.locked_mods & LockMask) out |= kTestCapsLock;
  if (state_->num_lock && (state.locked_mods & state_->num_lock)) out |= kTestNumLock;
  return out;
}

int XTestClient::presses_until_release(const std::string& keysym_name) {
  Display* d = state_->display;
  const KeyCode keycode = XKeysymToKeycode(d, XStringToKeysym(keysym_name.c_str()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int presses = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // Xlib may already have read events into its own queue, where poll cannot see them, so the
    // queue is emptied before waiting.
    while (XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == KeyPress && event.xkey.keycode == keycode) ++presses;
      if (event.type == KeyRelease && event.xkey.keycode == keycode) return presses;
    }
    pollfd watch{ConnectionNumber(d), POLLIN, 0};
    poll(&watch, 1, 100);
  }
  return -1;
}

}  // namespace pellow::testing
