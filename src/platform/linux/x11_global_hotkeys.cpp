#include "platform/linux/x11_global_hotkeys.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <spdlog/spdlog.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/accelerator.hpp"
#include "platform/linux/x11_error_trap.hpp"
#include "platform/linux/x11_keysyms.hpp"
#include "platform/linux/x11_modifier_masks.hpp"

namespace pellow {

struct X11GlobalHotkeys::State {
  // What one accelerator grabbed; released exactly as stored, never re-parsed.
  struct Grab {
    KeyCode keycode = 0;
    unsigned modifiers = 0;
    std::vector<unsigned> variants;
    PressHandler on_press;
  };

  Display* display = nullptr;
  Window root = 0;
  X11ModifierMasks masks;
  bool detectable_repeat = false;
  std::map<std::string, Grab> grabs;
  // Keys whose press was reported and whose release has not come yet: a press
  // of one of them is the keyboard's auto-repeat.
  std::set<KeyCode> held;
  // The key whose press turned our passive grab into the active keyboard grab;
  // its release ends that grab, after which releases no longer reach us.
  std::optional<KeyCode> grab_key;

  // The registered entry for a key code and modifier state, or nullptr.
  const std::pair<const std::string, Grab>* entry_for(KeyCode keycode, unsigned modifiers) const {
    for (const auto& entry : grabs) {
      if (entry.second.keycode == keycode && entry.second.modifiers == modifiers) return &entry;
    }
    return nullptr;
  }

  unsigned x_modifiers(unsigned hotkey_modifiers) const {
    unsigned mods = 0;
    if (hotkey_modifiers & kHotkeyCtrl) mods |= ControlMask;
    if (hotkey_modifiers & kHotkeyShift) mods |= ShiftMask;
    if (hotkey_modifiers & kHotkeyAlt) mods |= masks.alt;
    if (hotkey_modifiers & kHotkeySuper) mods |= masks.super;
    return mods;
  }

  std::string error_text(unsigned char code) const {
    char text[256] = {};
    XGetErrorText(display, code, text, sizeof text);
    return text;
  }

  void on_key_press(const XKeyEvent& key) {
    const auto keycode = static_cast<KeyCode>(key.keycode);
    if (held.contains(keycode)) return;
    const auto* entry = entry_for(keycode, significant_modifiers(key.state, masks));
    if (!entry) return;  // another key pressed while our grab is active
    if (held.empty()) grab_key = keycode;
    held.insert(keycode);
    PressHandler handler = entry->second.on_press;  // a handler may unregister itself
    try {
      if (handler) handler();
    } catch (const std::exception& e) {
      spdlog::warn("global hotkey handler failed: {}", e.what());
    } catch (...) {
      spdlog::warn("global hotkey handler failed");
    }
  }

  void on_key_release(const XKeyEvent& key) {
    if (!detectable_repeat && is_followed_by_repeat(key)) return;
    const auto keycode = static_cast<KeyCode>(key.keycode);
    held.erase(keycode);
    if (grab_key == keycode) {
      grab_key.reset();
      held.clear();
    }
  }

  // Without detectable auto-repeat the server reports a held key as release
  // and press pairs with one timestamp; such a pair is swallowed whole.
  bool is_followed_by_repeat(const XKeyEvent& release) {
    if (XEventsQueued(display, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(display, &next);
    if (next.type != KeyPress || next.xkey.keycode != release.keycode || next.xkey.time != release.time) return false;
    XNextEvent(display, &next);
    return true;
  }

  void handle(XEvent& event) {
    switch (event.type) {
      case KeyPress:
        on_key_press(event.xkey);
        break;
      case KeyRelease:
        on_key_release(event.xkey);
        break;
      case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request != MappingPointer) masks = read_modifier_masks(display);
        break;
      default:
        break;
    }
  }
};

std::unique_ptr<X11GlobalHotkeys> X11GlobalHotkeys::open(const char* display_name, std::string& error) {
  Display* display = XOpenDisplay(display_name);
  if (!display) {
    error = std::string("cannot open X display \"") + XDisplayName(display_name) + "\"";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display = display;
  state->root = DefaultRootWindow(display);
  state->masks = read_modifier_masks(display);
  Bool supported = False;
  XkbSetDetectableAutoRepeat(display, True, &supported);
  state->detectable_repeat = supported == True;
  return std::unique_ptr<X11GlobalHotkeys>(new X11GlobalHotkeys(std::move(state)));
}

X11GlobalHotkeys::X11GlobalHotkeys(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11GlobalHotkeys::~X11GlobalHotkeys() {
  // Closing the connection releases every grab it holds.
  XCloseDisplay(state_->display);
}

std::optional<std::string> X11GlobalHotkeys::check_accelerator(const std::string& accelerator) const {
  AcceleratorParse parsed = parse_accelerator(accelerator);
  if (!parsed.accelerator) return parsed.error;
  if (keysym_for_accelerator_key(parsed.accelerator->key) == NoSymbol) {
    return "no X key symbol for `" + parsed.accelerator->key + "`";
  }
  return std::nullopt;
}

std::optional<std::string> X11GlobalHotkeys::register_shortcut(const std::string& accelerator, PressHandler on_press) {
  State& s = *state_;
  if (s.grabs.contains(accelerator)) return "`" + accelerator + "` is already registered";
  if (auto error = check_accelerator(accelerator)) return error;
  const Accelerator parsed = *parse_accelerator(accelerator).accelerator;

  // Key code 0 is AnyKey to XGrabKey: a key this keyboard lacks must fail
  // here rather than grab every key.
  const KeyCode keycode = XKeysymToKeycode(s.display, keysym_for_accelerator_key(parsed.key));
  if (keycode == 0) return "key `" + parsed.key + "` has no key code on this keyboard";

  const unsigned modifiers = s.x_modifiers(parsed.modifiers);
  // Grabbing a combination twice from one connection replaces the first grab,
  // and releasing one would silently release the other.
  if (const auto* other = s.entry_for(keycode, modifiers)) {
    return "`" + accelerator + "` is the same key combination as `" + other->first + "`";
  }

  std::vector<unsigned> variants = lock_variants(modifiers, s.masks.num_lock);
  XErrorTrap trap(s.display);
  for (unsigned variant : variants) {
    XGrabKey(s.display, keycode, variant, s.root, False, GrabModeAsync, GrabModeAsync);
  }
  if (std::optional<unsigned char> code = trap.sync()) {
    // Some variants may have been granted before one was refused: undo them.
    for (unsigned variant : variants) XUngrabKey(s.display, keycode, variant, s.root);
    trap.sync();
    if (*code == BadAccess) return "`" + accelerator + "` is already grabbed by another program";
    return "grabbing `" + accelerator + "` failed: " + s.error_text(*code);
  }
  s.grabs.emplace(accelerator, State::Grab{keycode, modifiers, std::move(variants), std::move(on_press)});
  return std::nullopt;
}

std::optional<std::string> X11GlobalHotkeys::unregister_shortcut(const std::string& accelerator) {
  State& s = *state_;
  auto it = s.grabs.find(accelerator);
  if (it == s.grabs.end()) return "`" + accelerator + "` is not registered";
  const State::Grab grab = std::move(it->second);
  s.grabs.erase(it);

  XErrorTrap trap(s.display);
  for (unsigned variant : grab.variants) XUngrabKey(s.display, grab.keycode, variant, s.root);
  if (std::optional<unsigned char> code = trap.sync()) {
    return "releasing `" + accelerator + "` failed: " + s.error_text(*code);
  }
  return std::nullopt;
}

int X11GlobalHotkeys::connection_fd() const { return ConnectionNumber(state_->display); }

void X11GlobalHotkeys::dispatch_pending() {
  while (XPending(state_->display) > 0) {
    XEvent event;
    XNextEvent(state_->display, &event);
    state_->handle(event);
  }
}

}  // namespace pellow
