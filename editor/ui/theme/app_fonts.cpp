/*
 * Sorts packaged file keys into fonts, shadowing subsets and first-frame files, and feeds font
 * bytes to Qt's application font database. The bulk path walks a list of keys and collects the
 * resulting families, while two fonts load on first use and remember their ids in function
 * statics.
 */
#include "editor/ui/theme/app_fonts.h"

#include <algorithm>
#include <cstdio>

#include <QByteArray>
#include <QFontDatabase>

namespace dad {

bool isFontKey(std::string_view key) {
  return key.starts_with("/assets/") && (key.ends_with(".woff2") || key.ends_with(".ttf"));
}

bool shadowsLatinSubset(std::string_view key) {
  const bool subsetted = key.starts_with("/assets/geist-");
  // "-latin-" also occurs in "-latin-ext-", so a key such as
  // "/assets/geist-latin-ext-wght-normal.woff2" passes the first search and needs the second to
  // count as shadowing.
  const bool latin = key.find("-latin-") != std::string_view::npos && key.find("-latin-ext-") == std::string_view::npos;
  return subsetted && !latin;
}

bool neededForFirstFrame(std::string_view key) {
  return key == "/assets/geist-latin-wght-normal.woff2" || key == "/assets/geist-mono-latin-400-normal.woff2";
}

std::vector<QString> registerAppFonts(const std::vector<std::string>& keys, const AssetText& assets) {
  std::vector<QString> families;
  for (const std::string& key : keys) {
    if (shadowsLatinSubset(key)) continue;
    const auto bytes = assets ? assets(key) : std::nullopt;
    // A missing file takes the same -1 that Qt answers for unreadable data, so one check covers
    // both.
    const int id = bytes ? QFontDatabase::addApplicationFontFromData(QByteArray::fromStdString(*bytes)) : -1;
    if (id < 0) {
      std::fprintf(stderr, "fonts: %s could not be loaded; the system font stands in\n", key.c_str());
      continue;
    }
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
      if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
  }
  return families;
}

namespace {

// Registers a font loaded on first use unless it is registered already.
int useLaterFont(int& id, std::string_view key, const AssetText& assets) {
  // Tests take every application font down between cases.
  if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) return id;
  const auto bytes = assets ? assets(key) : std::nullopt;
  // A failed load leaves -1 in the caller's static, so the next call tries again.
  id = bytes ? QFontDatabase::addApplicationFontFromData(QByteArray::fromStdString(*bytes)) : -1;
  if (id < 0) std::fprintf(stderr, "fonts: %s could not be loaded; the system font stands in\n", key.data());
  return id;
}

}  // namespace

int usePixelFont(const AssetText& assets) {
  static int id = -1;
  return useLaterFont(id, kPixelFontKey, assets);
}

int useJapaneseFont(const AssetText& assets) {
  static int id = -1;
  return useLaterFont(id, kJapaneseFontKey, assets);
}

}  // namespace dad
