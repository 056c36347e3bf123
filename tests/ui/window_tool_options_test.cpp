// The options the frame carries out, driven through the window's own controls: the text
// tool's draft from the options bar and the canvas's box to the preview and the stamp,
// and the brush library's PNG import and export through the shell's dialogs.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <set>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include "editor/canvas/main_canvas.h"
#include "editor/core/raster/bitmap_font.h"
#include "editor/core/raster/text_layout.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/import/image_decode.h"
#include "editor/ui/tool_options_bar.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using Cells = std::set<std::pair<int, int>>;

struct WindowToolOptions : test::WindowFixture {
  MainCanvas* stage() { return frame->findChild<MainCanvas*>("stage"); }
  QPoint cellPoint(int x, int y) {
    const CanvasMapping m = stage()->mapping();
    return {m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2};
  }
  void hover(int x, int y) {
    QWidget* view = stage()->viewport();
    const QPointF at = cellPoint(x, y);
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(view, &move);
    settle();
  }
  void clickCell(int x, int y) {
    QTest::mouseClick(stage()->viewport(), Qt::LeftButton, {}, cellPoint(x, y));
    settle();
  }
  void pickTool(const char* key) {
    for (QAbstractButton* b : frame->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->accessibleName().startsWith(QString("en:") + key + " (")) {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        return;
      }
    FAIL() << key;
  }
  QLineEdit* field(const char* name) { return test::named<QLineEdit>(frame.get(), name); }
  void type(QLineEdit* into, const QString& text) {
    ASSERT_TRUE(into);
    into->setFocus();
    // One key event per character, as an input method delivers text the keyboard lacks.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
    settle();
  }
  // The bar's warning while it is shown (a rebuilt bar deletes the old one later).
  QLabel* warning() {
    for (QLabel* l : frame->findChildren<QLabel*>("missingChars"))
      if (l->isVisible()) return l;
    return nullptr;
  }
  std::string notice() {
    const auto& n = frame->notices().current();
    return n ? n->text : "";
  }
  // The cells of the shown frame that are not transparent, and the colour of one.
  Cells painted() {
    const PixelsRef p = frame->editing().compositePixels();
    const int w = frame->editing().editor().doc().width;
    Cells out;
    for (std::size_t i = 0; i + 3 < p->size(); i += 4)
      if ((*p)[i + 3] != 0) out.insert({static_cast<int>(i / 4) % w, static_cast<int>(i / 4) / w});
    return out;
  }
  std::array<int, 4> colorAt(int x, int y) {
    const PixelsRef p = frame->editing().compositePixels();
    const auto i = static_cast<std::size_t>((y * frame->editing().editor().doc().width + x) * 4);
    return {(*p)[i], (*p)[i + 1], (*p)[i + 2], (*p)[i + 3]};
  }
  static Cells shifted(const std::vector<TextPoint>& points, int dx, int dy) {
    Cells out;
    for (const TextPoint& p : points) out.insert({p.x + dx, p.y + dy});
    return out;
  }
  void writePng(const std::string& name, const std::vector<std::uint8_t>& rgba, int w, int h) {
    auto bytes = encodePng(rgba, w, h);
    ASSERT_TRUE(bytes);
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
};

TEST_F(WindowToolOptions, MisakiAtScaleTwoStampsTheGlyphAtTwiceItsSize) {
  start();
  frame->editing().setCurrentColor("#ff0000");
  pickTool("tool.text");
  click("en:tool.text.font.misaki");
  click("en:tool.text.scaleUp");
  clickCell(2, 3);
  QLineEdit* box = field("Text");
  type(box, QString::fromUtf8("\u7530"));  // a full-width kanji: the whole 8x8 cell
  EXPECT_EQ(field("en:tool.text.placeholder")->text(), QString::fromUtf8("\u7530")) << "one draft for both fields";
  QTest::keyClick(box, Qt::Key_Return);
  settle();

  const DecodedBitmapFont* misaki = getBitmapFont("misaki");
  ASSERT_TRUE(misaki);
  TextLayoutOptions twice;
  twice.scale = 2;
  const TextLayout expected = layoutText("\u7530", *misaki, twice);
  EXPECT_EQ(expected.width, 16);
  EXPECT_EQ(expected.height, 16);
  EXPECT_EQ(painted(), shifted(expected.points, 2, 3));
  const TextLayout once = layoutText("\u7530", *misaki);
  int wide = 0;
  for (const TextPoint& p : once.points) wide = std::max(wide, p.x + 1);
  const Cells stamped = painted();
  EXPECT_EQ(std::max_element(stamped.begin(), stamped.end())->first - 2 + 1, 2 * wide) << "twice the glyph's width";
  EXPECT_EQ(colorAt(stamped.begin()->first, stamped.begin()->second), (std::array<int, 4>{255, 0, 0, 255}));
}

// The spacing and leading steppers change the one draft: the stamp is laid out with the
// spacing, and the box sits under the taller line.
TEST_F(WindowToolOptions, SpacingAndLeadingReachTheStamp) {
  start();
  pickTool("tool.text");
  type(field("en:tool.text.placeholder"), "II");
  click("en:tool.text.spacingUp");
  click("en:tool.text.spacingUp");
  click("en:tool.text.lineHeightUp");
  clickCell(1, 1);
  const CanvasMapping m = stage()->mapping();
  EXPECT_EQ(field("Text")->y(), m.originY + (1 + 8) * m.pixelSize + 6) << "one line of the leading 7 + 1";
  QTest::keyClick(field("Text"), Qt::Key_Return);
  settle();
  TextLayoutOptions options;
  options.letterSpacing = 2;
  options.lineHeight = 8;
  const TextLayout expected = layoutText("II", *getBitmapFont("k5x7"), options);
  EXPECT_EQ(painted(), shifted(expected.points, 1, 1));
  EXPECT_NE(painted(), shifted(layoutText("II", *getBitmapFont("k5x7")).points, 1, 1));
}

// The preview shows the glyphs in the current colour at 0.6 over the hovered cell, before
// anything is stamped; the box opens under the preview's height and follows the draft.
TEST_F(WindowToolOptions, ThePreviewPaintsBeforeEnterAndTheBoxSitsUnderIt) {
  start();
  frame->editing().setCurrentColor("#0000ff");
  pickTool("tool.text");
  frame->menuActions().run("onZoomFit");
  settle();
  QLineEdit* bar = field("en:tool.text.placeholder");
  type(bar, "I");
  QTest::keyClick(bar, Qt::Key_Escape);
  EXPECT_FALSE(bar->hasFocus()) << "Escape leaves the field";
  EXPECT_EQ(bar->text(), "I");
  hover(1, 1);
  const DecodedBitmapFont* font = getBitmapFont("k5x7");
  const TextLayout layout = layoutText("I", *font);
  ASSERT_FALSE(layout.points.empty());
  const TextPoint lit = layout.points.front();
  const CanvasMapping m = stage()->mapping();
  const QImage shot = stage()->viewport()->grab().toImage();
  const QColor on = shot.pixelColor(m.stageX(1 + lit.x) + m.pixelSize / 2, m.stageY(1 + lit.y) + m.pixelSize / 2);
  const QColor off = shot.pixelColor(m.stageX(1 + layout.width + 1) + 1, m.stageY(1) + 1);
  EXPECT_GT(on.blue(), on.red() + 100) << "tinted blue";
  EXPECT_GT(on.red(), 60) << "see-through";
  EXPECT_LT(std::abs(off.blue() - off.red()), 40) << "bare checkerboard beside the text";
  EXPECT_TRUE(painted().empty()) << "nothing is stamped yet";

  click("en:tool.text.scaleUp");
  clickCell(4, 2);
  QLineEdit* box = field("Text");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "I");
  EXPECT_EQ(box->y(), m.originY + (2 + layout.height * 2) * m.pixelSize + 6) << "under the scaled preview";
  EXPECT_EQ(box->x(), m.originX + 4 * m.pixelSize - 2);
  // At the box's cell now, and in a new colour as soon as one is chosen.
  frame->editing().setCurrentColor("#ff0000");
  settle();
  const QColor red = stage()->viewport()->grab().toImage().pixelColor(m.stageX(4 + 2 * lit.x) + m.pixelSize / 2,
                                                                      m.stageY(2 + 2 * lit.y) + m.pixelSize / 2);
  EXPECT_GT(red.red(), red.blue() + 100);
  type(box, "IT");
  EXPECT_EQ(field("en:tool.text.placeholder")->text(), "IT");
  QTest::keyClick(box, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(painted().empty()) << "Escape stamps nothing";
}

// A character the font lacks is named in the bar, shows as a box in the preview and is
// refused at the stamp, which leaves the document alone.
TEST_F(WindowToolOptions, AMissingCharacterShowsTheWarningAndStampsNothing) {
  start();
  pickTool("tool.text");
  EXPECT_FALSE(warning());
  type(field("en:tool.text.placeholder"), QString::fromUtf8("a\u3042b\u6f22\u3042"));
  ASSERT_TRUE(warning());
  EXPECT_EQ(warning()->text(), QString::fromUtf8("en:tool.text.missing(\u3042 \u6f22)"));

  click("en:tool.text.font.misaki");
  EXPECT_FALSE(warning()) << "Misaki has them all";
  click("en:tool.text.font.k5x7");
  ASSERT_TRUE(warning());

  clickCell(1, 1);
  QTest::keyClick(field("Text"), Qt::Key_Return);
  settle();
  EXPECT_TRUE(painted().empty());
  EXPECT_NE(notice(), "") << "the refusal is told";
}

TEST_F(WindowToolOptions, APngImportedThroughTheLibraryBecomesABrushThatPaintsItsPixels) {
  start();
  // Red at the top left, blue at the bottom right, the rest clear.
  writePng("dots.png", {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}, 2, 2);
  pickTool("tool.pen");
  click("en:tool.brush.custom");
  click("en:tool.brush.importPng");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "open");
  shell.answer(path("dots.png"));
  settle();
  const ToolOptions& options = frame->editing().toolOptions();
  ASSERT_EQ(options.customBrushes.size(), 1u);
  EXPECT_EQ(options.customBrushes[0].name, "dots");
  EXPECT_EQ(options.brushes.pen.kind, BrushKind::Custom);
  // The popover's button went with the bar's rebuild: it closes rather than stay behind empty.
  EXPECT_FALSE(frame->findChild<ToolOptionsBar*>()->library());
  for (QWidget* box : frame->findChildren<QWidget*>("brushLibrary")) EXPECT_FALSE(box->isVisible());

  clickCell(6, 6);
  const Cells cells = painted();
  ASSERT_EQ(cells.size(), 2u);
  const auto [x, y] = *cells.begin();
  EXPECT_EQ(colorAt(x, y), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(colorAt(x + 1, y + 1), (std::array<int, 4>{0, 0, 255, 255}));

  // With a custom brush already on, the library stays open, as large as what it now shows.
  click("en:tool.brush.custom");
  click("en:tool.brush.importPng");
  shell.answer(path("dots.png"));
  settle();
  ASSERT_EQ(options.customBrushes.size(), 2u);
  QWidget* library = frame->findChild<ToolOptionsBar*>()->library();
  ASSERT_TRUE(library);
  EXPECT_GE(library->height(), library->sizeHint().height());
  EXPECT_GT(library->height(), 40);
}

// Too large, all clear and unreadable pictures each say so and add no brush.
TEST_F(WindowToolOptions, ABadBrushPictureIsToldAndAddsNothing) {
  start();
  writePng("wide.png", std::vector<std::uint8_t>(65 * 4, 255), 65, 1);
  writePng("clear.png", std::vector<std::uint8_t>(4 * 4, 0), 2, 2);
  std::ofstream(path("broken.png")) << "not a picture";
  const struct {
    const char* file;
    const char* notice;
  } cases[] = {{"wide.png", "en:notice.brushTooLarge"},
               {"clear.png", "en:notice.brushEmpty"},
               {"broken.png", "en:notice.fileLoadFailed"}};
  pickTool("tool.pen");
  for (const auto& c : cases) {
    // A fresh popover each time, as a user opens it from the pen's options.
    if (frame->findChild<ToolOptionsBar*>()->library()) click("en:tool.brush.custom");
    click("en:tool.brush.custom");
    click("en:tool.brush.importPng");
    ASSERT_EQ(shell.dialogs.size(), 1u) << c.file;
    shell.answer(path(c.file));
    settle();
    EXPECT_EQ(notice(), c.notice) << c.file;
    EXPECT_TRUE(frame->editing().toolOptions().customBrushes.empty()) << c.file;
  }
}

TEST_F(WindowToolOptions, ExportPngWritesTheBrushCellsNamedAfterIt) {
  start();
  ASSERT_EQ(frame->editing().importCustomBrush("spark", 2, 1, std::vector<std::uint8_t>{0, 255, 0, 128, 0, 0, 0, 0}),
            BrushImport::Ok);
  pickTool("tool.pen");
  click("en:tool.brush.custom");
  click("en:tool.brush.exportPng");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "save");
  EXPECT_EQ(shell.dialog().defaultPath, "spark.png");
  shell.answer(path("out.png"));
  settle();
  const std::string written = test::readFile(path("out.png"));
  auto image = decodeImage(std::vector<std::uint8_t>(written.begin(), written.end()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{0, 255, 0, 128, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace dad
