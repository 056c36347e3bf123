#include "editor/ui/theme/app_fonts.h"

#include <algorithm>
#include <cstdio>

#include <QByteArray>
#include <QFontDatabase>

namespace dad::ui {

bool isFontKey(std::string_view key) {
  return key.starts_with("/assets/") && (key.ends_with(".woff2") || key.ends_with(".ttf"));
}

std::vector<QString> registerAppFonts(const std::vector<std::string>& keys, const AssetText& assets) {
  std::vector<QString> families;
  for (const std::string& key : keys) {
    const auto bytes = assets ? assets(key) : std::nullopt;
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

}  // namespace dad::ui
