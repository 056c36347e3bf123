#pragma once
// The interface's fonts (Geist, Geist Mono, DotGothic16) come from the compiled-in
// file table, not from the system: each file is handed to Qt's font database at start.

#include <string>
#include <vector>

#include <QString>

#include "editor/ui/icon_source.h"

namespace dad::ui {

inline constexpr const char* kUiFontFamily = "Geist";
inline constexpr const char* kMonoFontFamily = "Geist Mono";
inline constexpr const char* kPixelFontFamily = "DotGothic16";

// Whether a packaged file is one of the fonts: "/assets/....woff2" or ".ttf".
bool isFontKey(std::string_view key);

// Registers every font file of the keys; answers the families Qt took. A file that is
// missing or that Qt cannot read is skipped with a line on stderr.
std::vector<QString> registerAppFonts(const std::vector<std::string>& keys, const AssetText& assets);

}  // namespace dad::ui
