#pragma once
#include <string_view>

namespace pellow::support {

// Drops Unicode white space (the White_Space property: ASCII blanks and
// controls 9-13, NEL, NBSP, the Ogham space, the U+2000 block spaces, the
// line and paragraph separators, the narrow NBSP, the math space and the
// ideographic space) from both ends of UTF-8 text. Invalid sequences are
// not white space and stop the trim.
std::string_view trim_unicode_whitespace(std::string_view text);

}  // namespace pellow::support
