#pragma once
// The interface's fonts (Geist, Geist Mono, IPAex Gothic, DotGothic16) come from the compiled-in
// file table, not from the system: each file is handed to Qt's font database at start,
// the pixel font when it is first wanted.

#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "editor/ui/icon_source.h"

namespace dad {

inline constexpr const char* kUiFontFamily = "Geist";
inline constexpr const char* kMonoFontFamily = "Geist Mono";
inline constexpr const char* kPixelFontFamily = "DotGothic16";
// Japanese text follows Geist in the interface font's families: the system's fallback
// may be a bitmap face too small for the voiced marks (グ reads as ク).
inline constexpr const char* kJapaneseFontFamily = "IPAexGothic";

// Whether a packaged file is one of the fonts: "/assets/....woff2" or ".ttf".
bool isFontKey(std::string_view key);

// Geist and Geist Mono come as one file per script, all under one family name. Qt
// keeps a single face per family and style, so any file but the Latin one would take
// Latin text over and leave its glyphs to a fallback font: those files are left out,
// and their scripts fall back to the system's fonts.
bool shadowsLatinSubset(std::string_view key);

// The two files the first frame draws with: Geist and Geist Mono for Latin text. The
// others (more scripts, the heavier weights) can wait until the window is on screen.
bool neededForFirstFrame(std::string_view key);

// DotGothic16, 4 MB, draws only the About dialog's wordmark: it is loaded when that
// first opens, not with the other fonts.
inline constexpr std::string_view kPixelFontKey = "/assets/dotgothic16-400-normal.ttf";

// IPAex Gothic, 6 MB, is loaded when the interface first shows Japanese.
inline constexpr std::string_view kJapaneseFontKey = "/assets/ipaexgothic-400-normal.ttf";
int useJapaneseFont(const AssetText& assets);

// Registers the pixel font unless it is registered already; answers Qt's id of it, or
// -1 when the file is missing or unreadable (the system's font stands in).
int usePixelFont(const AssetText& assets);

// Registers every font file of the keys but the shadowing subsets; answers the families Qt took. A file that is
// missing or that Qt cannot read is skipped with a line on stderr.
std::vector<QString> registerAppFonts(const std::vector<std::string>& keys, const AssetText& assets);

}  // namespace dad
