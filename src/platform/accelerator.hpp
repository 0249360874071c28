#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pellow {

// Modifier bits of a parsed accelerator, independent of any window system.
enum HotkeyModifier : unsigned {
  kHotkeyCtrl = 1u << 0,
  kHotkeyAlt = 1u << 1,
  kHotkeyShift = 1u << 2,
  kHotkeySuper = 1u << 3,
};

struct Accelerator {
  unsigned modifiers = 0;  // HotkeyModifier bits
  // One canonical key name: "A".."Z", "0".."9", "F1".."F24", "Num0".."Num9",
  // a name from accelerator_key_names(), or any other single character.
  std::string key;

  bool operator==(const Accelerator&) const = default;
};

struct AcceleratorParse {
  std::optional<Accelerator> accelerator;
  std::string error;  // set when there is no accelerator
};

// Parses modifier names and exactly one key name joined by "+". Names are
// matched without regard to case and with the usual aliases (Control, Cmd,
// Option, Meta, KeyA, Digit5, Numpad5, ArrowUp, Esc...).
AcceleratorParse parse_accelerator(std::string_view text);

// The canonical names of the keys that are not a single character, a letter,
// a digit, a function key or a keypad digit.
std::span<const std::string_view> accelerator_key_names();

}  // namespace pellow
