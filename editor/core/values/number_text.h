#pragma once
// Text read as a number the way JavaScript's Number(text) reads it, for stored values
// and selection texts that were written by the editor and may have been edited since.

#include <string_view>

namespace dad {

// Surrounding white space is ignored and the empty text is 0; decimal literals with an
// optional sign, fraction and exponent, "Infinity" with an optional sign, and unsigned
// 0x, 0o and 0b literals are read; anything else is NaN.
double numberFromText(std::string_view text);

}  // namespace dad
