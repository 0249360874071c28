/*
 * Checks how shortcut texts become a modifier mask and one key name, and how key names become X
 * key symbols. The two steps meet in the key name: the parser reduces aliases to one spelling, and
 * the symbol lookup takes that spelling. Refused texts are compared with their full message.
 */
#include "platform/accelerator.hpp"

#include <gtest/gtest.h>

#include "platform/linux/x11_keysyms.hpp"

namespace pellow {
namespace {

// One accepted text with the modifier bits and the key spelling it must be reduced to.
struct ParseCase {
  const char* text;
  unsigned modifiers;
  const char* key;
};

// Names match regardless of case, and spaces around a part are ignored. Different spellings end in
// the same result, such as KeyA and A, or Comma and a literal comma. A repeated modifier sets the
// same bit again, so Ctrl+Ctrl+B equals Ctrl+B. Modifiers are optional: Space alone is valid.
TEST(Accelerator, ParsesModifiersAndOneKeyWithTheUsualAliases) {
  const ParseCase cases[] = {
      {"Ctrl+Shift+A", kHotkeyCtrl | kHotkeyShift, "A"},
      {"CmdOrCtrl+Shift+KeyA", kHotkeyCtrl | kHotkeyShift, "A"},
      {"control+option+k", kHotkeyCtrl | kHotkeyAlt, "K"},
      {"Super+Alt+Up", kHotkeySuper | kHotkeyAlt, "Up"},
      {"Meta+ArrowLeft", kHotkeySuper, "Left"},
      {"Numpad7", 0, "Num7"},
      {"Ctrl+Num0", kHotkeyCtrl, "Num0"},
      {"Digit0", 0, "0"},
      {"f12", 0, "F12"},
      {"Alt+F24", kHotkeyAlt, "F24"},
      {"Ctrl+enter", kHotkeyCtrl, "Enter"},
      {"Ctrl+Esc", kHotkeyCtrl, "Escape"},
      {"Shift+!", kHotkeyShift, "!"},
      {"Ctrl+,", kHotkeyCtrl, ","},
      {"Ctrl+Comma", kHotkeyCtrl, ","},
      {"Ctrl+\u00e9", kHotkeyCtrl, "\u00e9"},
      {" Ctrl + K ", kHotkeyCtrl, "K"},
      {"Ctrl+Ctrl+B", kHotkeyCtrl, "B"},
      {"Space", 0, "Space"},
      {"MediaPlayPause", 0, "MediaPlayPause"},
  };
  for (const auto& c : cases) {
    AcceleratorParse parsed = parse_accelerator(c.text);
    // Stops here on a refusal, since the next line dereferences the result.
    ASSERT_TRUE(parsed.accelerator) << c.text << ": " << parsed.error;
    EXPECT_EQ(*parsed.accelerator, (Accelerator{c.modifiers, c.key})) << c.text;
  }
}

// The same key twice still counts as two, so A+A is refused. A plus sign always separates, so "+"
// has empty parts and cannot name the plus key. Function keys end at F24.
TEST(Accelerator, RefusesTextsThatNameNoSingleKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "the shortcut is empty"},
      {"Shift", "no key given besides the modifiers"},
      {"Ctrl+Alt+Super", "no key given besides the modifiers"},
      {"A+A", "more than one key given (`A` and `A`)"},
      {"Ctrl+K+L", "more than one key given (`K` and `L`)"},
      {"Ctrl+", "a key name is missing around \"+\""},
      {"+", "a key name is missing around \"+\""},
      {"Ctrl+Nope", "unknown key `Nope`"},
      {"F25", "unknown key `F25`"},
      {"AltGraph", "unknown key `AltGraph`"},
      {"Ctrl+\x01", "unknown key `\x01`"},
  };
  for (const auto& [text, error] : cases) {
    AcceleratorParse parsed = parse_accelerator(text);
    EXPECT_FALSE(parsed.accelerator) << text;
    EXPECT_EQ(parsed.error, error) << text;
  }
}

// Zero is X11's NoSymbol, so a listed name without a mapping would parse but could not be bound to
// a key.
TEST(Accelerator, EveryKeyNameHasAnXKeySymbol) {
  for (std::string_view name : accelerator_key_names()) {
    EXPECT_NE(keysym_for_accelerator_key(name), 0ul) << name;
  }
  // Letters give the lower-case symbol: K is 0x6b, the code of k, and É gives 0xe9, that of é.
  // Num5 differs from 5 because the keypad has its own symbols.
  const std::pair<const char*, unsigned long> samples[] = {
      {"K", 0x6b},        {"5", 0x35}, {"Num5", 0xffb5}, {"F24", 0xffd5},   {"Enter", 0xff0d},
      {"PageUp", 0xff55}, {",", 0x2c}, {"\u00c9", 0xe9}, {"\u0416", 0x6d6},  // Cyrillic: the keymap's legacy symbol,
                                                                             // lower case
  };
  for (const auto& [key, keysym] : samples) EXPECT_EQ(keysym_for_accelerator_key(key), keysym) << key;
}

}  // namespace
}  // namespace pellow
