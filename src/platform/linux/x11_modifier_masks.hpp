#pragma once
#include <X11/Xlib.h>

#include <vector>

namespace pellow {

// Where this keyboard's modifier map puts Alt, Super and Num Lock.
struct X11ModifierMasks {
  unsigned alt = Mod1Mask;
  unsigned super = Mod4Mask;
  unsigned num_lock = 0;  // 0 when the keymap has no Num Lock
};

X11ModifierMasks read_modifier_masks(Display* display);

// X matches a grab only on the exact modifier state, and the lock keys are
// part of it: every combination is grabbed plain, with Caps Lock, with Num
// Lock and with both, so a hotkey works whatever lock is on.
std::vector<unsigned> lock_variants(unsigned modifiers, unsigned num_lock_mask);

// The state bits that tell one combination from another: the real modifiers
// without the locks (and without pointer buttons or keyboard group).
unsigned significant_modifiers(unsigned state, const X11ModifierMasks& masks);

}  // namespace pellow
