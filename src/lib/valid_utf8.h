#pragma once
// Whether bytes are well-formed UTF-8 as a strict decoder reads them: no overlong
// forms, no encoded surrogates, nothing above U+10FFFF, no cut-off sequence.

#include <string_view>

namespace dad::host {

bool isValidUtf8(std::string_view bytes);

}  // namespace dad::host
