#pragma once
// The interface's fonts (Geist, Geist Mono, DotGothic16) come from the compiled-in
// file table, not from the system: each file is handed to Qt's font database at start.

#include <string>
#include <vector>

#include <QString>

#include "editor/ui/icon_source.h"

namespace dad {

inline constexpr const char* kUiFontFamily = "Geist";
inline constexpr const char* kMonoFontFamily = "Geist Mono";
inline constexpr const char* kPixelFontFamily = "DotGothic16";

// Whether a packaged file is one of the fonts: "/assets/....woff2" or ".ttf".
bool isFontKey(std::string_view key);

// Geist and Geist Mono come as one file per script, all under one family name. Qt
// keeps a single face per family and style, so any file but the Latin one would take
// Latin text over and leave its glyphs to a fallback font: those files are left out,
// and their scripts fall back to the system's fonts.
bool shadowsLatinSubset(std::string_view key);

// The two files the first frame draws with: Geist and Geist Mono for Latin text. The
// others (more scripts, the heavier weights, the 4 MB DotGothic16) can wait until the
// window is on screen.
bool neededForFirstFrame(std::string_view key);

// Registers every font file of the keys but the shadowing subsets; answers the families Qt took. A file that is
// missing or that Qt cannot read is skipped with a line on stderr.
std::vector<QString> registerAppFonts(const std::vector<std::string>& keys, const AssetText& assets);

}  // namespace dad
