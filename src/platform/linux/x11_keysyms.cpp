/*
 * Turns a canonical key name into an X keysym by trying the fixed table, then keypad names, then
 * function keys, then a single UTF-8 character. The first route that applies decides the answer,
 * and a name that fits none gives 0.
 */
#include "platform/linux/x11_keysyms.hpp"

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>
#include <utility>

namespace pellow {
namespace {

// Canonical names that are not single characters -> X keysym names.
constexpr std::pair<std::string_view, const char*> kKeysymNames[] = {
    {"Space", "space"},
    {"Enter", "Return"},
    {"Tab", "Tab"},
    {"Escape", "Escape"},
    {"Backspace", "BackSpace"},
    {"Delete", "Delete"},
    {"Insert", "Insert"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "Prior"},
    {"PageDown", "Next"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"Left", "Left"},
    {"Right", "Right"},
    {"PrintScreen", "Print"},
    {"ScrollLock", "Scroll_Lock"},
    {"Pause", "Pause"},
    {"ContextMenu", "Menu"},
    {"NumAdd", "KP_Add"},
    {"NumSubtract", "KP_Subtract"},
    {"NumMultiply", "KP_Multiply"},
    {"NumDivide", "KP_Divide"},
    {"NumDecimal", "KP_Decimal"},
    {"NumEnter", "KP_Enter"},
    {"MediaPlayPause", "XF86AudioPlay"},
    {"MediaStop", "XF86AudioStop"},
    {"MediaTrackNext", "XF86AudioNext"},
    {"MediaTrackPrevious", "XF86AudioPrev"},
    {"AudioVolumeUp", "XF86AudioRaiseVolume"},
    {"AudioVolumeDown", "XF86AudioLowerVolume"},
    {"AudioVolumeMute", "XF86AudioMute"},
};

// The code point of a string holding exactly one UTF-8 character, else 0.
std::uint32_t single_code_point(std::string_view s) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  // The lead byte's high bits give the length: 0xD0 >> 5 is 6, so two bytes. A continuation byte
  // such as 0x80 fits no pattern and yields 0.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || s.size() != length) return 0;
  std::uint32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    // Each further byte adds six bits: for D0 B0 the lead leaves 0x10, and (0x10 << 6) | 0x30 is
    // U+0430.
    cp = (cp << 6) | (byte & 0x3F);
  }
  return cp;
}

}  // namespace

unsigned long keysym_for_accelerator_key(std::string_view key) {
  for (const auto& [name, keysym_name] : kKeysymNames) {
    if (key == name) return xkb_keysym_from_name(keysym_name, XKB_KEYSYM_NO_FLAGS);
  }
  // Num7 becomes KP_7. A made-up suffix yields NoSymbol, which is 0, so callers see it like any
  // other unknown key.
  if (key.size() >= 4 && key.starts_with("Num")) {
    return xkb_keysym_from_name(("KP_" + std::string(key.substr(3))).c_str(), XKB_KEYSYM_NO_FLAGS);
  }
  // A lone F is too short for this test and goes on to the single-character route as a letter.
  if (key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    return xkb_keysym_from_name(std::string(key).c_str(), XKB_KEYSYM_NO_FLAGS);
  }
  if (const std::uint32_t cp = single_code_point(key)) {
    // Legacy keysyms win where they exist (Cyrillic_a rather than U0430), as
    // keymaps use them; letters are bound by their lower-case symbol.
    return xkb_keysym_to_lower(xkb_utf32_to_keysym(cp));
  }
  return 0;
}

}  // namespace pellow
