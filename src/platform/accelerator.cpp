/*
 * Turns shortcut text such as "ctrl + shift+k" into modifier bits and one canonical key name. The
 * text is cut at plus signs, and a trimmed piece is looked up first as a modifier and then as a
 * key, where single characters come before names, aliases and numbered patterns. Different
 * spellings of a key thus end in the same name, which makes parsed accelerators comparable. The
 * first problem met ends the parse with a text instead of an accelerator, and no state is kept
 * between calls.
 */
#include "platform/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace pellow {
namespace {

// The spelling here is what a parsed key carries, and accelerator_key_names() hands out the same
// array, so a changed entry changes both. A size larger than the list would leave empty names at
// the end.
constexpr std::array<std::string_view, 32> kNamedKeys = {
    "Space",
    "Enter",
    "Tab",
    "Escape",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Up",
    "Down",
    "Left",
    "Right",
    "PrintScreen",
    "ScrollLock",
    "Pause",
    "ContextMenu",
    "NumAdd",
    "NumSubtract",
    "NumMultiply",
    "NumDivide",
    "NumDecimal",
    "NumEnter",
    "MediaPlayPause",
    "MediaStop",
    "MediaTrackNext",
    "MediaTrackPrevious",
    "AudioVolumeUp",
    "AudioVolumeDown",
    "AudioVolumeMute",
};

// Upper-case spelling -> canonical name; named keys also match themselves.
constexpr std::pair<std::string_view, std::string_view> kKeyAliases[] = {
    {"SPACEBAR", "Space"},
    {"RETURN", "Enter"},
    {"ESC", "Escape"},
    {"DEL", "Delete"},
    {"ARROWUP", "Up"},
    {"ARROWDOWN", "Down"},
    {"ARROWLEFT", "Left"},
    {"ARROWRIGHT", "Right"},
    {"PRINT", "PrintScreen"},
    {"NUMPADADD", "NumAdd"},
    {"NUMPADSUBTRACT", "NumSubtract"},
    {"NUMSUB", "NumSubtract"},
    {"NUMPADMULTIPLY", "NumMultiply"},
    {"NUMMULT", "NumMultiply"},
    {"NUMPADDIVIDE", "NumDivide"},
    {"NUMPADDECIMAL", "NumDecimal"},
    {"NUMPADENTER", "NumEnter"},
    {"MEDIANEXTTRACK", "MediaTrackNext"},
    {"MEDIAPREVIOUSTRACK", "MediaTrackPrevious"},
    {"VOLUMEUP", "AudioVolumeUp"},
    {"VOLUMEDOWN", "AudioVolumeDown"},
    {"VOLUMEMUTE", "AudioVolumeMute"},
    {"BACKQUOTE", "`"},
    {"MINUS", "-"},
    {"EQUAL", "="},
    {"BRACKETLEFT", "["},
    {"BRACKETRIGHT", "]"},
    {"BACKSLASH", "\\"},
    {"SEMICOLON", ";"},
    {"QUOTE", "'"},
    {"COMMA", ","},
    {"PERIOD", "."},
    {"SLASH", "/"},
    {"PLUS", "+"},
};

// Names must be upper case, since modifier_of() compares them with an upper-cased token. The
// combined names mean Ctrl, while COMMAND and CMD alone mean Super.
constexpr std::pair<std::string_view, HotkeyModifier> kModifierAliases[] = {
    {"CTRL", kHotkeyCtrl},
    {"CONTROL", kHotkeyCtrl},
    {"COMMANDORCONTROL", kHotkeyCtrl},
    {"COMMANDORCTRL", kHotkeyCtrl},
    {"CMDORCTRL", kHotkeyCtrl},
    {"CMDORCONTROL", kHotkeyCtrl},
    {"ALT", kHotkeyAlt},
    {"OPTION", kHotkeyAlt},
    {"SHIFT", kHotkeyShift},
    {"SUPER", kHotkeySuper},
    {"META", kHotkeySuper},
    {"COMMAND", kHotkeySuper},
    {"CMD", kHotkeySuper},
    {"WIN", kHotkeySuper},
    {"WINDOWS", kHotkeySuper},
};

std::string upper(std::string_view s) {
  std::string out(s);
  // toupper() is undefined for negative values, which a plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True when `s` is exactly one well-formed UTF-8 character that can be typed.
bool is_single_character(std::string_view s) {
  if (s.empty()) return false;
  const auto lead = static_cast<unsigned char>(s[0]);
  // The high bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
  // stray continuation byte such as 0x80 matches no case and gets 0.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || s.size() != length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  // One-byte characters must be visible, so a blank or control code is refused and the space key
  // has to be named.
  return length > 1 || (lead > 0x20 && lead < 0x7F);
}

std::optional<HotkeyModifier> modifier_of(std::string_view token) {
  const std::string u = upper(token);
  for (const auto& [name, modifier] : kModifierAliases) {
    if (u == name) return modifier;
  }
  return std::nullopt;
}

std::optional<std::string> canonical_key(std::string_view token) {
  if (is_single_character(token)) {
    // Longer characters keep their case because upper() works byte by byte.
    return token.size() == 1 ? upper(token) : std::string(token);
  }
  const std::string u = upper(token);
  for (std::string_view name : kNamedKeys) {
    if (u == upper(name)) return std::string(name);
  }
  for (const auto& [alias, name] : kKeyAliases) {
    if (u == alias) return std::string(name);
  }
  const std::string_view v(u);
  // KEYA gives A, DIGIT5 gives 5, and both NUMPAD5 and NUM5 give Num5, so keypad digits stay
  // distinct from plain ones.
  if (v.size() == 4 && v.starts_with("KEY") && v[3] >= 'A' && v[3] <= 'Z') return std::string(1, v[3]);
  if (v.size() == 6 && v.starts_with("DIGIT") && all_digits(v.substr(5))) return std::string(1, v[5]);
  if (v.size() == 7 && v.starts_with("NUMPAD") && all_digits(v.substr(6))) return "Num" + std::string(1, v[6]);
  if (v.size() == 4 && v.starts_with("NUM") && all_digits(v.substr(3))) return "Num" + std::string(1, v[3]);
  // Two or three characters with no leading zero: F5 and F24 pass, F05 and F25 do not. The length
  // cap also keeps stoi() in range.
  if (v.size() >= 2 && v.size() <= 3 && v[0] == 'F' && all_digits(v.substr(1)) && v[1] != '0') {
    const int n = std::stoi(std::string(v.substr(1)));
    if (n >= 1 && n <= 24) return "F" + std::to_string(n);
  }
  return std::nullopt;
}

AcceleratorParse failure(std::string text) { return AcceleratorParse{std::nullopt, std::move(text)}; }

}  // namespace

std::span<const std::string_view> accelerator_key_names() { return kNamedKeys; }

AcceleratorParse parse_accelerator(std::string_view text) {
  if (trim(text).empty()) return failure("the shortcut is empty");
  Accelerator accelerator;
  std::optional<std::string> key;
  std::string_view rest = text;
  while (true) {
    const std::size_t plus = rest.find('+');
    const std::string_view token = trim(rest.substr(0, plus));
    // A plus sign is always a separator, so "Ctrl++" fails here and that key must be written Plus.
    if (token.empty()) return failure("a key name is missing around \"+\"");
    if (auto modifier = modifier_of(token)) {
      // Repeated modifiers merge, and order does not matter: Ctrl is 1 and Shift is 4, so together
      // they give 5.
      accelerator.modifiers |= *modifier;
    } else if (auto name = canonical_key(token)) {
      if (key) return failure("more than one key given (`" + *key + "` and `" + *name + "`)");
      key = std::move(name);
    } else {
      return failure("unknown key `" + std::string(token) + "`");
    }
    if (plus == std::string_view::npos) break;
    // After a trailing plus sign this leaves an empty view, so the next round reports the missing
    // name.
    rest = rest.substr(plus + 1);
  }
  if (!key) return failure("no key given besides the modifiers");
  accelerator.key = std::move(*key);
  return AcceleratorParse{std::move(accelerator), {}};
}

}  // namespace pellow
