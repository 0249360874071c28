/*
 * Finds which modifier bits this keyboard uses, then applies them in both directions:
 * lock_variants widens a combination into the states to grab, and significant_modifiers narrows an
 * event's state back to the plain combination. Both need the same masks, or a granted grab would
 * not be recognised when its press arrives.
 */
#include "platform/linux/x11_modifier_masks.hpp"

#include <X11/keysym.h>

#include <algorithm>
#include <initializer_list>

namespace pellow {
namespace {

// The mask of the first of `keysyms` that the modifier map binds to one of
// Mod1..Mod5, or 0.
unsigned mask_of(Display* display, const XModifierKeymap* map, std::initializer_list<KeySym> keysyms) {
  for (KeySym keysym : keysyms) {
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    // Unused slots of the modifier map hold 0, so a keysym without a key code would match one of
    // them.
    if (keycode == 0) continue;
    for (int index = Mod1MapIndex; index <= Mod5MapIndex; ++index) {
      for (int slot = 0; slot < map->max_keypermod; ++slot) {
        // The map is a flat table with max_keypermod slots per modifier, and a row's index is also
        // its bit number: Mod4MapIndex is 6, and 1 << 6 is Mod4Mask.
        if (map->modifiermap[index * map->max_keypermod + slot] == keycode) return 1u << index;
      }
    }
  }
  return 0;
}

}  // namespace

X11ModifierMasks read_modifier_masks(Display* display) {
  X11ModifierMasks masks;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return masks;
  // A result of 0 leaves the default mask in place; for Num Lock below, 0 is itself the answer.
  if (unsigned alt = mask_of(display, map, {XK_Alt_L, XK_Alt_R, XK_Meta_L})) masks.alt = alt;
  if (unsigned super = mask_of(display, map, {XK_Super_L, XK_Super_R, XK_Hyper_L})) masks.super = super;
  masks.num_lock = mask_of(display, map, {XK_Num_Lock});
  XFreeModifiermap(map);
  return masks;
}

std::vector<unsigned> lock_variants(unsigned modifiers, unsigned num_lock_mask) {
  std::vector<unsigned> variants;
  for (unsigned locks : {0u, unsigned(LockMask), num_lock_mask, unsigned(LockMask) | num_lock_mask}) {
    const unsigned variant = modifiers | locks;
    // Without Num Lock the four combinations collapse to two: ControlMask (4) gives 4, 6, 4, 6,
    // and only 4 and 6 are kept.
    if (std::find(variants.begin(), variants.end(), variant) == variants.end()) variants.push_back(variant);
  }
  return variants;
}

unsigned significant_modifiers(unsigned state, const X11ModifierMasks& masks) {
  const unsigned real = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;
  return state & real & ~(unsigned(LockMask) | masks.num_lock);
}

}  // namespace pellow
