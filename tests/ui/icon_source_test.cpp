// The packaged icons and fonts as the window uses them: from the compiled-in file
// table, icons tinted to the palette and drawn at the screen's pixel ratio.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QFontDatabase>
#include <QRawFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include "config/embedded_assets.h"
#include "editor/state/window/app_menu_bar_rules.h"
#include "editor/state/tools/tool_rail_rules.h"
#include "editor/ui/icon_source.h"
#include "editor/ui/theme/app_fonts.h"

namespace dad {
namespace {

AssetText packaged() {
  static const config::AssetProvider provider(config::embeddedAssetTable());
  return [](std::string_view key) { return provider.get(key); };
}

const char* kSvg =
    R"(<svg width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2">)"
    R"(<path d="M4 4h16v16H4z"/></svg>)";

// Every icon name the menus and the tool rail ask for.
std::set<std::string> iconNames() {
  std::set<std::string> names;
  for (bool on : {false, true}) {
    MenuState state;
    state.undoToggleMode = on;
    state.hasVariants = on;
    state.hasBaseSize = on;
    for (const Menu& menu : buildMenuModel(state, on))
      for (const MenuEntry& entry : menu.items)
        if (!entry.icon.empty()) names.insert(entry.icon);
  }
  for (const RailEntry& entry : railEntries(true)) {
    if (const auto* tool = std::get_if<RailTool>(&entry)) {
      if (!tool->icon.empty()) names.emplace(tool->icon);
    } else {
      for (const RailTool& member : std::get<RailGroup>(entry).tools)
        if (!member.icon.empty()) names.emplace(member.icon);
    }
  }
  for (const RailFootItem& item : railFoot())
    if (!item.icon.empty()) names.emplace(item.icon);
  return names;
}

// How many pixels of the image are mostly opaque and of the colour (edges are smoothed).
int pixelsOf(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const int off = std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                      std::abs(c.blue() - color.blue());
      if (c.alpha() >= 128 && off < 24) ++count;
    }
  return count;
}

TEST(TintedSvg, PutsInTheColourTheStrokeWidthAndTheFill) {
  struct Case {
    IconStyle style;
    QColor color;
    std::vector<std::string> holds;
    std::vector<std::string> lacks;
  };
  const Case cases[] = {
      {{16, 1.9, false}, QColor("#e4e4e8"), {"stroke=\"#e4e4e8\"", "stroke-width=\"1.9\"", "fill=\"none\""},
       {"currentColor", "opacity"}},
      {{19, 1.75, true}, QColor("#1d1d22"), {"fill=\"#1d1d22\"", "stroke-width=\"1.75\""}, {"fill=\"none\""}},
      {{16, 2, false}, QColor(255, 0, 0, 128), {"stroke=\"#ff0000\"", "<svg opacity=\"0.50"}, {}},
  };
  for (const Case& c : cases) {
    const std::string svg = tintedSvg(kSvg, c.color, c.style);
    for (const std::string& part : c.holds) EXPECT_NE(svg.find(part), std::string::npos) << part << "\n" << svg;
    for (const std::string& part : c.lacks) EXPECT_EQ(svg.find(part), std::string::npos) << part << "\n" << svg;
  }
}

TEST(SvgIcons, EveryIconTheWindowNamesIsPackaged) {
  const IconSource icons = svgIconSource(packaged());
  const std::set<std::string> names = iconNames();
  EXPECT_GT(names.size(), 40u);
  for (const std::string& name : names) EXPECT_FALSE(icons(name, {}).isNull()) << name;
  EXPECT_TRUE(icons("no-such-icon", {}).isNull());
  EXPECT_TRUE(svgIconSource({})("pencil", {}).isNull());
}

TEST(SvgIcons, DrawInThePalettesTextColourAtTheScreensPixelRatio) {
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  palette.setColor(QPalette::WindowText, QColor("#ff0000"));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#00ff00"));
  QApplication::setPalette(palette);
  const QIcon icon = svgIconSource(packaged())("square", IconStyle{16, 2, false});

  const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
  EXPECT_EQ(sharp.size(), QSize(32, 32));
  EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
  EXPECT_GT(pixelsOf(sharp.toImage(), QColor("#ff0000")), 40);

  const QPixmap disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled);
  EXPECT_EQ(disabled.size(), QSize(16, 16));
  EXPECT_GT(pixelsOf(disabled.toImage(), QColor("#00ff00")), 10);
  EXPECT_EQ(pixelsOf(disabled.toImage(), QColor("#ff0000")), 0);

  // A theme change draws anew in the new colour.
  palette.setColor(QPalette::WindowText, QColor("#0000ff"));
  QApplication::setPalette(palette);
  EXPECT_GT(pixelsOf(icon.pixmap(QSize(16, 16), 2.0).toImage(), QColor("#0000ff")), 40);
  QApplication::setPalette(saved);
}

TEST(AppFonts, TheFourFamiliesComeFromTheFileTable) {
  std::vector<std::string> keys;
  for (const auto& entry : config::embeddedAssetTable().entries)
    if (isFontKey(entry.key)) keys.emplace_back(entry.key);
  EXPECT_EQ(keys.size(), 16u);  // Geist 5 subsets, Geist Mono 3 x 3 weights, DotGothic16, IPAex Gothic
  // The first frame's two files are in the table: Geist and Geist Mono for Latin text.
  EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return neededForFirstFrame(k); }), 2);
  EXPECT_FALSE(isFontKey("/assets/icons/pencil.svg"));

  // A key that is missing and a file Qt cannot read are skipped.
  keys.push_back("/assets/missing.woff2");
  keys.push_back("/assets/icons/pencil.svg");
  const std::vector<QString> families = registerAppFonts(keys, packaged());
  for (const char* family : {kUiFontFamily, kMonoFontFamily, kPixelFontFamily, kJapaneseFontFamily})
    EXPECT_NE(std::find(families.begin(), families.end(), QString(family)), families.end()) << family;
  EXPECT_TRUE(QFontDatabase::families().contains(kUiFontFamily));
}

// The Japanese interface's face has the voiced marks the bitmap fallback loses.
TEST(AppFonts, JapaneseTextHasAFaceWithItsVoicedMarks) {
  const int id = useJapaneseFont(packaged());
  ASSERT_GE(id, 0);
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(kJapaneseFontFamily));
  EXPECT_EQ(useJapaneseFont(packaged()), id);  // once
  const QRawFont face = QRawFont::fromFont(QFont(kJapaneseFontFamily));
  for (char32_t c : {U'グ', U'ダ', U'パ', U'ゞ'}) EXPECT_TRUE(face.supportsCharacter(static_cast<uint>(c))) << int(c);
}

// Qt keeps one face per family and style, so a second subset under the family's name
// would take Latin text over and hand its glyphs to a fallback font, after the window
// had been laid out with Geist's widths.
TEST(AppFonts, TheLaterFilesKeepLatinTextInGeist) {
  auto keysWhere = [](bool firstFrame) {
    std::vector<std::string> keys;
    for (const auto& entry : config::embeddedAssetTable().entries)
      if (isFontKey(entry.key) && neededForFirstFrame(entry.key) == firstFrame) keys.emplace_back(entry.key);
    return keys;
  };
  QFontDatabase::removeAllApplicationFonts();
  registerAppFonts(keysWhere(true), packaged());
  QFont font;
  font.setFamilies({kUiFontFamily});
  font.setPixelSize(13);
  const QString text = "untitled-1 v6-parts.quv Layer 64";
  const int before = QFontMetrics(font).horizontalAdvance(text);
  const QString faceBefore = QFontInfo(font).family();
  registerAppFonts(keysWhere(false), packaged());
  EXPECT_EQ(QFontMetrics(font).horizontalAdvance(text), before);
  EXPECT_EQ(QFontInfo(font).family(), faceBefore);
  EXPECT_EQ(faceBefore, QString(kUiFontFamily));
}

// The 4 MB pixel font waits for the About dialog, then is registered once however
// often the dialog opens; without its file the system's font stands in.
TEST(AppFonts, ThePixelFontIsRegisteredOnceWhenFirstWanted) {
  QFontDatabase::removeAllApplicationFonts();
  const int id = usePixelFont(packaged());
  ASSERT_GE(id, 0);
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(kPixelFontFamily));
  EXPECT_EQ(usePixelFont(packaged()), id);
  QFontDatabase::removeAllApplicationFonts();
  EXPECT_EQ(usePixelFont([](std::string_view) { return std::optional<std::string>(); }), -1);
  EXPECT_GE(usePixelFont(packaged()), 0);
}

}  // namespace
}  // namespace dad
