// The export dialogs and the flows behind them, as the user meets them: the options
// each dialog offers for a document, the files each export writes and the notice it
// shows, the progress of long work and the failed write that names its file.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/strings/string_table.h"
#include "editor/ui/export_commands.h"
#include "editor/ui/scrim_dialog.h"
#include "src/lib/file_access.h"
#include "tests/lib/file_size_limit.h"
#include "tests/lib/read_only_folder.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

namespace fs = std::filesystem;

// Joins key and arguments with colons, so an expected text shows both: "dialog.spriteSheet.result"
// with 4, 3, 16, 12 and 10 reads "dialog.spriteSheet.result:4:3:16:12:10".
std::string exportText(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

// Both ends belong to the tag: f1 to f3 covers three frames. The id is made from the name, so two
// tags of one document need different names.
void tagSpan(Document& doc, const std::string& name, const std::string& from, const std::string& to) {
  auto tag = std::make_shared<FrameTag>();
  tag->id = "tag-" + name;
  tag->name = name;
  tag->fromFrameId = from;
  tag->toFrameId = to;
  doc.tags.push_back(tag);
}

// Ten 4 x 4 frames of one layer; f2, f5, f7 and f9 show f1's image.
Document tenFramesShared() {
  Document doc = test::emptyDocument(4, 4);
  test::addLayer(doc, "l1", "Layer");
  for (int i = 1; i <= 10; ++i) test::addFrame(doc, "f" + std::to_string(i));
  // Each of the six frames gets its one pixel at its own index, at most 10 of the 16, so no two of
  // these images are alike by accident.
  for (int i : {1, 3, 4, 6, 8, 10}) {
    Pixels p(16, 0);
    p[static_cast<std::size_t>(i)] = 1;
    test::putCel(doc, "l1", "f" + std::to_string(i), p);
  }
  // The other four frames share f1's cel, which makes ten frames with 6 different images.
  for (int i : {2, 5, 7, 9}) test::linkCel(doc, "l1", "f1", "f" + std::to_string(i));
  return doc;
}

// One frame with a pixel in its corner.
Document oneFrameDoc(int w, int h) {
  Document doc = test::emptyDocument(w, h);
  test::addLayer(doc, "l1", "Layer");
  test::addFrame(doc, "f1");
  Pixels p(static_cast<std::size_t>(w * h), 0);
  p[0] = 1;
  test::putCel(doc, "l1", "f1", p);
  return doc;
}

// Runs the export commands against a fake host. A command opens a dialog of the editor or asks the
// host for a file or folder. The request then waits in host.dialogs until host.answer() gives a
// path, and the export writes into host.files. Notices, progress changes and editors meant for new
// tabs are collected in the vectors below, where the tests read them.
struct ExportFlows : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(720, 900);
  test::FakeHost host;
  // Changes the host services before FileIo is made from them, so it has to be set before start().
  std::function<void(HostServices&)> adjust;
  std::unique_ptr<FileIo> io;
  std::unique_ptr<ExportCommands> c;
  std::vector<std::pair<std::string, bool>> notices;
  std::vector<bool> busy;
  std::vector<std::unique_ptr<Editor>> opened;
  // The path of the saved document, or empty while it is unsaved. The commands ask for it through
  // a callback, so a test may set it after start().
  std::optional<std::string> file;
  // Handed over in start(), so a test that wants other texts replaces it first.
  WindowText text = exportText;

  // May be called again within a test to go on with another document. The commands are made anew,
  // but notices, opened editors and the fake host's files carry over from before, so later checks
  // look at the last entry.
  void start(Document doc) {
    HostServices services = host.services();
    if (adjust) adjust(services);
    io = std::make_unique<FileIo>(FileIoContext{services, {}, {}, {}, {}});
    c = std::make_unique<ExportCommands>(ExportCommands{
        ui.s(), *io, window.get(), text,
        [this](const std::string& t, bool error) { notices.emplace_back(t, error); },
        [](std::string_view m) { return "autotile error: " + std::string(m); },
        WriteProgress{ui.clock.scheduler(), [this](bool b) { busy.push_back(b); }}, [] { return std::string("tab-1"); },
        [] { return std::string("hero"); }, [this] { return file; },
        [this](std::unique_ptr<Editor> e) { opened.push_back(std::move(e)); }, {}});
    ui.s().attachEditor(std::make_shared<Editor>(std::move(doc)), std::nullopt);
  }
  // A test may end with a dialog still up. It is deleted here, while the commands, the editor and
  // the window still exist, as members are destroyed after TearDown.
  void TearDown() override {
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
  }
  // The dialog shown last, or null when none is up. Events are run first so that a dialog just
  // opened or closed is counted rightly.
  ScrimDialog* dialog() {
    QApplication::processEvents();
    auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? nullptr : shown.back();
  }
  // Finds a widget by name and type in the current dialog. Null stands both for no dialog and for
  // no such widget, which is how the tests check that an option is not offered.
  template <class W = QWidget>
  W* in(const std::string& name) {
    ScrimDialog* d = dialog();
    return d ? test::findByName<W>(d, QString::fromStdString(name)) : nullptr;
  }
  // The assertions also catch a disabled button, whose click would otherwise pass without effect.
  // A failed one leaves this helper and marks the test as failed, but the test itself runs on.
  void click(const std::string& name) {
    auto* button = in<QAbstractButton>(name);
    ASSERT_TRUE(button) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Returns a text such as "no sheetSummary" when the label or its dialog is missing, so a failed
  // comparison says so without a null access.
  std::string label(const char* objectName) {
    auto* l = dialog() ? dialog()->findChild<QLabel*>(objectName) : nullptr;
    return l ? l->text().toStdString() : "no " + std::string(objectName);
  }
  std::string lastNotice() { return notices.empty() ? "" : notices.back().first; }
  const Document& doc() { return ui.s().rootEditor().doc(); }
};

// ---- sprite sheets ------------------------------------------------------------------------

TEST_F(ExportFlows, SharedDuplicatesOfferOnlyHashAndArrayAndTheSheetAndJsonGoWhereTheUserSaid) {
  start(tenFramesShared());
  openSpriteSheetExport(*c);
  ASSERT_TRUE(in<QRadioButton>("dialog.spriteSheet.jsonNone"));
  // Ten 4 x 4 frames are laid out in 4 columns and 3 rows, which makes 16 x 12 px.
  EXPECT_EQ(label("sheetSummary"), "dialog.spriteSheet.result:4:3:16:12:10");
  auto* merge = in<QCheckBox>("dialog.spriteSheet.merge");
  ASSERT_TRUE(merge);
  merge->click();  // the box stretches across the dialog: its text takes the click
  EXPECT_FALSE(in<QRadioButton>("dialog.spriteSheet.jsonNone")) << "None is not offered";
  EXPECT_TRUE(in<QRadioButton>("hash") && in<QRadioButton>("array"));
  // The number is that of the different images: ten frames less the four linked ones.
  EXPECT_EQ(label("sheetNote"), "dialog.spriteSheet.gridBrokenNote:6");
  click("array");
  click("dialog.spriteSheet.export");
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().defaultPath, "hero.png");
  // The answer differs from the proposed hero.png, so the checks below show that the JSON's name
  // and its image entry follow the path the user chose.
  host.answer("/out/walk.png");
  ASSERT_TRUE(host.files.contains("/out/walk.png"));
  // A PNG begins with one byte outside ASCII and then the letters PNG.
  EXPECT_EQ(host.files["/out/walk.png"].substr(1, 3), "PNG");
  const Json json = Json::parse(host.files.at("/out/walk.json"));
  ASSERT_TRUE(json.at("frames").is_array());
  // The merged duplicates keep their own entries, so there are ten although the sheet holds six
  // images.
  EXPECT_EQ(json.at("frames").size(), 10u);
  EXPECT_EQ(json.at("meta").at("image"), "walk.png");
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.spriteSheetExported:walk.png"), false));
}

TEST_F(ExportFlows, AnEmptiedColumnsFieldLaysOutOneColumnAndNoneWritesNoJson) {
  Document d = tenFramesShared();
  tagSpan(d, "walk", "f1", "f3");
  start(std::move(d));
  openSpriteSheetExport(*c);
  // The option button and the number field have the same name. The type tells them apart: click()
  // looks for a button, the next line for a line edit.
  click("dialog.spriteSheet.wrapColumns");
  auto* columns = in<QLineEdit>("dialog.spriteSheet.wrapColumns");
  ASSERT_TRUE(columns);
  // An empty field counts as one column: ten rows of 4 px make a sheet of 4 x 40.
  columns->clear();
  EXPECT_EQ(label("sheetSummary"), "dialog.spriteSheet.result:1:10:4:40:10");
  auto* range = in<QComboBox>("dialog.spriteSheet.range");
  ASSERT_TRUE(range);
  // Entry 1 is the tag. Its three frames, f1 to f3, give 3 rows and 12 px.
  range->setCurrentIndex(1);
  EXPECT_EQ(label("sheetSummary"), "dialog.spriteSheet.result:1:3:4:12:3");
  click("dialog.spriteSheet.jsonNone");
  click("dialog.spriteSheet.export");
  host.answer("/out/hero.png");
  EXPECT_TRUE(host.files.contains("/out/hero.png"));
  EXPECT_FALSE(host.files.contains("/out/hero.json"));
}

TEST_F(ExportFlows, APartsSheetIsThePartSeenAsADocumentAndNamedAfterIt) {
  Document d = oneFrameDoc(8, 8);
  ClipP clip = test::addClip(d, "c1", "blink", 3, 5);
  // The part is filled through the pointer after it was added, before the document is moved into
  // start().
  test::addLayer(*clip, "cl", "Eye");
  test::addFrames(*clip, {"cf1", "cf2"});
  start(std::move(d));
  openSpriteSheetExport(*c, std::string("c1"));
  // Two frames of 3 x 5 px side by side make 6 x 5, so neither the document's 8 x 8 size nor its
  // single frame plays a part.
  EXPECT_EQ(label("sheetSummary"), "dialog.spriteSheet.result:2:1:6:5:2");
  click("dialog.spriteSheet.export");
  EXPECT_EQ(host.dialog().defaultPath, "blink.png");
}

// ---- autotile --------------------------------------------------------------------------------

TEST_F(ExportFlows, A40By60BaseAtScale8CannotOpenAsATabAndTheTiledTilesetGoesBesideTheSheet) {
  start(oneFrameDoc(40, 60));
  openAutotileExport(*c);
  // The base is 2 by 3 tiles, so 40 x 60 gives tiles of 20 px. The sheet has 8 columns and 6 rows
  // of them: 160 x 120.
  EXPECT_EQ(label("autotileSummary"), "dialog.autotile.result:20:8:6:160:120");
  ASSERT_TRUE(in<QRadioButton>("dialog.autotile.destTab"));
  EXPECT_TRUE(in<QRadioButton>("dialog.autotile.destTab")->isEnabled());
  auto* preview = dialog()->findChild<QLabel*>("autotilePreview");
  ASSERT_TRUE(preview);
  // At 3x the preview would need 480 px, so 2x is the largest whole factor that fits.
  EXPECT_EQ(preview->pixmap().width(), 320) << "160 px at 2x fits 372 px";
  // At this scale the sheet is 1280 x 960 px, and the choice of a new tab is disabled.
  click("8x");
  EXPECT_FALSE(in<QRadioButton>("dialog.autotile.destTab")->isEnabled());
  click("dialog.autotile.destTiled");
  click("dialog.spriteSheet.export");
  EXPECT_EQ(host.dialog().defaultPath, "hero-autotile.png");
  host.answer("/out/hero-autotile.png");
  ASSERT_TRUE(host.files.contains("/out/hero-autotile.png"));
  // at() throws when the file was not written, which fails the test here instead of searching an
  // empty text.
  const std::string tsx = host.files.at("/out/hero-autotile.tsx");
  EXPECT_NE(tsx.find("<tileset"), std::string::npos);
  EXPECT_NE(tsx.find("source=\"hero-autotile.png\""), std::string::npos);
  // The tileset's name comes from the document's name, while the image it refers to has the longer
  // file name.
  EXPECT_NE(tsx.find("name=\"hero\""), std::string::npos) << "the terrain is named after the document";
  EXPECT_FALSE(host.files.contains("/out/hero-autotile.json"));
  EXPECT_EQ(lastNotice(), "notice.autotileExportedGodot:hero-autotile.png:hero-autotile.tsx");
}

TEST_F(ExportFlows, AutotileToGodotToJsonAndToANewTab) {
  // Tiles of 4 px, so the sheet is 8 * 4 = 32 px wide and 6 * 4 = 24 px high, the size checked on
  // the new tab's document below.
  start(oneFrameDoc(8, 12));
  openAutotileExport(*c);
  click("dialog.autotile.destGodot");
  click("dialog.spriteSheet.export");
  host.answer("/out/a.png");
  EXPECT_NE(host.files.at("/out/a.tres").find("TileSet"), std::string::npos);
  EXPECT_EQ(lastNotice(), "notice.autotileExportedGodot:a.png:a.tres");

  openAutotileExport(*c);
  click("dialog.spriteSheet.export");  // PNG+JSON is the default
  host.answer("/out/b.png");
  EXPECT_EQ(Json::parse(host.files.at("/out/b.json")).at("meta").at("image"), "b.png");
  EXPECT_EQ(lastNotice(), "notice.autotileExported:b.png");

  openAutotileExport(*c);
  click("dialog.autotile.destTab");
  click("dialog.autotile.open");
  // The new tab needs no path: the editor is handed over as soon as the dialog is confirmed.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->doc().width, 32);
  EXPECT_EQ(opened[0]->doc().height, 24);
  EXPECT_EQ(opened[0]->doc().palette->colors, doc().palette->colors);
}

// What the autotile dialog says of the sheet (its size in pixels, its tiles, and for
// Tiled the tiles that tileset lists) is what each output holds.
TEST_F(ExportFlows, TheAutotileDialogsSizesAndCountsAreWhatEachOutputHolds) {
  // The summary in English words, every other text as its key.
  text = [](std::string_view key, const std::vector<std::string>& args) {
    // Texts other than the summary stay keys, so the buttons can still be found by them.
    if (!key.starts_with("dialog.autotile.result") && key != "dialog.autotile.tiledCount") return exportText(key, args);
    const std::vector<strings::Arg> words(args.begin(), args.end());
    return strings::lookup(strings::stringTable(strings::Language::En), key, words);
  };
  start(oneFrameDoc(8, 12));
  struct Said {
    int width = 0, height = 0, tiles = 0;
    std::optional<int> tiled;
  };
  // Reads the numbers back from the summary: "32×24 px, 47 tiles" gives 32, 24 and 47. A line that
  // does not match leaves zeros, and tiled stays empty unless the line speaks of the Tiled
  // tileset. The match points into line, which is why the text is kept in a variable.
  auto said = [this] {
    const std::string line = label("autotileSummary");
    std::smatch m;
    Said out;
    if (std::regex_search(line, m, std::regex(R"((\d+)×(\d+) px, (\d+) tiles)")))
      out = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::nullopt};
    if (std::regex_search(line, m, std::regex(R"(Tiled tileset lists (\d+))"))) out.tiled = std::stoi(m[1]);
    return out;
  };
  auto pngSize = [](const std::string& png) {
    // A PNG stores its numbers with the highest byte first. The casts to std::uint8_t keep bytes
    // from 128 up from turning negative before they are shifted.
    auto at = [&png](std::size_t i) {
      return (std::uint8_t(png[i]) << 24) | (std::uint8_t(png[i + 1]) << 16) | (std::uint8_t(png[i + 2]) << 8) |
             std::uint8_t(png[i + 3]);
    };
    return std::pair{int(at(16)), int(at(20))};
  };
  auto count = [](const std::string& text, const std::regex& pattern) {
    // Counts matches that do not overlap. A pattern that takes the line break at both its ends, as
    // the one for the Godot file does, needs another line between two entries to count both.
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
  };

  openAutotileExport(*c);
  Said s = said();
  ASSERT_EQ(s.tiles, 47) << label("autotileSummary");
  EXPECT_FALSE(s.tiled);
  click("dialog.spriteSheet.export");
  host.answer("/out/a.png");
  EXPECT_EQ(pngSize(host.files.at("/out/a.png")), std::pair(s.width, s.height));
  EXPECT_EQ(int(Json::parse(host.files.at("/out/a.json")).at("frames").size()), s.tiles);

  openAutotileExport(*c);
  click("dialog.autotile.destGodot");
  // Read after the destination is chosen, since the text may depend on it, and before the export
  // closes the dialog that holds it.
  s = said();
  click("dialog.spriteSheet.export");
  host.answer("/out/b.png");
  EXPECT_EQ(pngSize(host.files.at("/out/b.png")), std::pair(s.width, s.height));
  EXPECT_EQ(count(host.files.at("/out/b.tres"), std::regex(R"(\n\d+:\d+/0 = 0\n)")), s.tiles);

  openAutotileExport(*c);
  click("dialog.autotile.destTiled");
  s = said();
  // Asserted because the optional is dereferenced in the checks below.
  ASSERT_TRUE(s.tiled) << label("autotileSummary");
  click("dialog.spriteSheet.export");
  host.answer("/out/c.png");
  const std::string tsx = host.files.at("/out/c.tsx");
  EXPECT_EQ(pngSize(host.files.at("/out/c.png")), std::pair(s.width, s.height));
  EXPECT_NE(tsx.find("width=\"" + std::to_string(s.width) + "\" height=\"" + std::to_string(s.height) + "\""),
            std::string::npos);
  EXPECT_NE(tsx.find("tilecount=\"" + std::to_string(*s.tiled) + "\""), std::string::npos) << tsx;
  // The attribute and the number of entries are checked separately, so a count that disagrees with
  // the list would be noticed.
  EXPECT_EQ(count(tsx, std::regex("<wangtile ")), *s.tiled);

  openAutotileExport(*c);
  click("dialog.autotile.destTab");
  s = said();
  click("dialog.autotile.open");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(std::pair(opened[0]->doc().width, opened[0]->doc().height), std::pair(s.width, s.height));
}

TEST_F(ExportFlows, AnInvalidBaseShowsTheTranslatedErrorAndDisablesExport) {
  // A base is 2 by 3 tiles, and 32 x 32 is not: half the width is 16, but three times 16 is 48.
  start(oneFrameDoc(32, 32));
  openAutotileExport(*c);
  // rfind with position 0 finds the prefix only at the very start. The rest of the message is left
  // open, and the text is printed when the check fails.
  EXPECT_EQ(label("autotileSummary").rfind("autotile error: ", 0), 0u) << label("autotileSummary");
  auto* confirm = in<QPushButton>("dialog.spriteSheet.export");
  ASSERT_TRUE(confirm);
  EXPECT_FALSE(confirm->isEnabled());
  EXPECT_FALSE(in<QRadioButton>("dialog.autotile.sourceSlice")->isEnabled()) << "no slices";
}

TEST_F(ExportFlows, TheTemplateOpensA2By3TileDocumentOfTheChosenSize) {
  start(oneFrameDoc(8, 8));
  openAutotileTemplate(*c);
  // The default tile of 16 px gives a document of 2 * 16 = 32 by 3 * 16 = 48.
  EXPECT_EQ(label("templateSummary"), "dialog.autotileTemplate.result:32:48:16");
  // One step up goes from 16 to 18, so the document becomes 36 x 54.
  click("dialog.autotileTemplate.tileUp");
  EXPECT_EQ(label("templateSummary"), "dialog.autotileTemplate.result:36:54:18");
  click("dialog.autotileTemplate.create");
  ASSERT_EQ(opened.size(), 1u);
  const Document& made = opened[0]->doc();
  EXPECT_EQ(made.width, 36);
  EXPECT_EQ(made.height, 54);
  EXPECT_EQ(made.meta.baseSize, 18);
  // Asserted first because the next line reads the first slice.
  ASSERT_EQ(made.slices.size(), 1u);
  EXPECT_EQ(made.slices[0].name, "autotile");
}

// ---- sequences, GIF, variants ----------------------------------------------------------------

TEST_F(ExportFlows, APngSequenceFillsTheChosenFolderAndAGifIsNamedAfterTheTag) {
  Document d = tenFramesShared();
  tagSpan(d, "walk", "f2", "f4");
  start(std::move(d));
  openSequenceExport(*c);
  // Entry 1 of the range is the tag, here f2 to f4.
  in<QComboBox>("dialog.spriteSheet.range")->setCurrentIndex(1);
  click("2x");
  click("dialog.spriteSheet.export");
  ASSERT_EQ(host.dialog().kind, "folder");
  host.answer("/seq");
  int pngs = 0;
  // Adds one for each file in the folder that begins like a PNG. The tag has three frames and
  // gives three files, although f2 shares its image with f1.
  for (const auto& [path, bytes] : host.files) pngs += path.starts_with("/seq/") && bytes.substr(1, 3) == "PNG";
  EXPECT_EQ(pngs, 3);
  EXPECT_EQ(lastNotice(), "notice.sequenceExported:3");

  openSequenceExport(*c);
  click("GIF");
  in<QComboBox>("dialog.spriteSheet.range")->setCurrentIndex(1);
  // Read while the dialog is still open. The name it promises is then compared with the one
  // proposed in the file dialog.
  const std::string summary = label("sequenceSummary");
  click("dialog.spriteSheet.export");
  EXPECT_EQ(summary, "dialog.sequence.resultGif:" + host.dialog().defaultPath + ":3");
  host.answer("/seq/" + host.dialog().defaultPath);
  // The last path written is used, so the check does not have to know how the name is put together
  // from the tag.
  EXPECT_EQ(lastNotice(), "notice.sequenceGifExported:" + fs::path(host.writes.back()).filename().string());
  EXPECT_EQ(host.files.at(host.writes.back()).substr(0, 6), "GIF89a");
}

TEST_F(ExportFlows, AChoiceCheckedThroughAssistiveTechnologyChangesTheForm) {
  start(tenFramesShared());
  openSequenceExport(*c);
  QAccessibleInterface* gif = QAccessible::queryAccessibleInterface(in<QRadioButton>("GIF"));
  ASSERT_TRUE(gif && gif->actionInterface());
  const QString toggle = QAccessibleActionInterface::toggleAction();
  ASSERT_TRUE(gif->actionInterface()->actionNames().contains(toggle)) << "a radio button toggles, it is not clicked";
  // The action toggles the button without a mouse click, so a form that listened for clicks alone
  // would keep its old summary.
  gif->actionInterface()->doAction(toggle);
  EXPECT_EQ(label("sequenceSummary").rfind("dialog.sequence.resultGif:", 0), 0u) << label("sequenceSummary");
}

TEST_F(ExportFlows, CyclingColoursAskWhetherToBakeAndWithoutCyclesTheGifIsSavedAtOnce) {
  start(tenFramesShared());
  startGifExport(*c);
  EXPECT_FALSE(dialog());
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().defaultPath, "untitled.gif");
  // Takes the open request away, so the single dialog counted further down is the one for the
  // cycling document.
  host.cancel();

  Document cycling = oneFrameDoc(4, 4);
  cycling.palette->colors = {0, 0xff0000ff, 0x00ff00ff, 0x0000ffff};
  // The ramp covers the palette entries 1 to 3, and its cycle is what makes the command ask first.
  cycling.ramps.push_back(Ramp{"r1", "fire", {1, 2, 3}, RampCycle{true, 100, "forward"}});
  start(std::move(cycling));
  startGifExport(*c);
  ASSERT_TRUE(dialog());
  EXPECT_TRUE(in<QAbstractButton>("dialog.gifCycle.bake"));
  EXPECT_TRUE(in<QAbstractButton>("dialog.gifCycle.plain"));
  // The file dialog follows the answer to the question. Until then no path has been asked for.
  click("dialog.gifCycle.bake");
  ASSERT_EQ(host.dialogs.size(), 1u);
  host.answer("/out/fire.gif");
  EXPECT_EQ(host.files.at("/out/fire.gif").substr(0, 6), "GIF89a");
  EXPECT_TRUE(notices.empty()) << "the menu's GIF export has no success notice";
}

TEST_F(ExportFlows, VariantsThatShareAFileNameWriteNothing) {
  Document d = oneFrameDoc(4, 4);
  // The two names differ in case alone. They count as the same file name, and the export stops
  // with an error before it asks for a folder.
  d.palette->variants = std::vector<PaletteVariant>{{"v1", "Night", {}}, {"v2", "night", {}}};
  start(std::move(d));
  exportVariants(*c);
  EXPECT_TRUE(host.dialogs.empty());
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back().first.rfind("notice.variantExportCollision:", 0), 0u) << notices.back().first;
  EXPECT_TRUE(notices.back().second);

  Document ok = oneFrameDoc(4, 4);
  ok.palette->variants = std::vector<PaletteVariant>{{"v1", "Night", {}}};
  start(std::move(ok));
  exportVariants(*c);
  host.answer("/var");
  // One variant gives a count of two.
  EXPECT_EQ(lastNotice(), "notice.variantExported:2");
}

TEST_F(ExportFlows, PngAndAsepriteSaySoOnlyWhenTheWriteFailsAndAsepriteWarnsOfBakedParts) {
  Document d = oneFrameDoc(4, 4);
  ClipP clip = test::addClip(d, "c1", "eye", 2, 2);
  test::addLayer(*clip, "cl", "Eye");
  test::addFrames(*clip, {"cf1"});
  // A layer that shows the part in frame f1. This placed part is what the Aseprite export warns
  // about.
  LayerP placed = test::addLayer(d, "p1", "Placed", LayerKind::Clip);
  Placement placement;
  placement.clipId = "c1";
  placement.fromFrameId = "f1";
  placement.toFrameId = "f1";
  placed->placement = placement;
  start(std::move(d));
  exportAseFile(*c);
  // Checked before the file dialog is answered: the warning comes with the request, not after the
  // write. Its flag is false, so it is not shown as an error.
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.aseBakedParts"), false));
  EXPECT_EQ(host.dialog().defaultPath, "untitled.aseprite");
  host.answer("/out/hero.aseprite");
  EXPECT_TRUE(host.files.contains("/out/hero.aseprite"));
  EXPECT_EQ(notices.size(), 1u) << "no success notice";

  exportPngFile(*c);
  EXPECT_EQ(host.dialog().defaultPath, "untitled.png");
  // Marked before the answer, since the answer is what starts the write.
  host.unwritable.insert("/ro/hero.png");
  host.answer("/ro/hero.png");
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.fileSaveFailed:/ro/hero.png:Permission denied"), true));
}

// ---- recipes ----------------------------------------------------------------------------------

ExportRecipe storedRecipe(const std::string& name, const std::string& kind) {
  // Sets the name and kind and leaves every other field at its default, so a test that needs more,
  // such as a split, adds it itself.
  ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

TEST_F(ExportFlows, ARecipeIsKeptFirstWrittenBesideTheSavedDocumentAndRepeated) {
  Document d = tenFramesShared();
  d.exports = std::vector<ExportRecipe>{storedRecipe("old", "png")};
  start(std::move(d));
  // With a path known, the recipe writes into /art beside the document and asks for no folder.
  file = "/art/hero.quv";
  openRecipeExport(*c);
  auto* chosen = in<QComboBox>("dialog.exportRecipe.recipe");
  ASSERT_TRUE(chosen);
  // The dialog opens on a stored recipe, so the test has to switch to a new one before it sets the
  // options.
  EXPECT_EQ(chosen->currentText(), "old");
  chosen->setCurrentIndex(0);  // New…
  click("dialog.exportRecipe.splitLayers");
  click("4x");
  // The options picked before it are dropped with the change of format, which the check for a
  // missing scale confirms further down.
  click("PSD");  // tag, split and scale no longer apply
  EXPECT_EQ(label("recipeSummary"), "dialog.exportRecipe.result:hero.psd:hero.psd:1\ndialog.exportRecipe.destBeside");
  click("dialog.spriteSheet.export");
  EXPECT_TRUE(host.files.contains("/art/hero.psd"));
  EXPECT_EQ(lastNotice(), "notice.recipeExported:psd:1");
  ASSERT_TRUE(doc().exports);
  ASSERT_EQ(doc().exports->size(), 2u);
  // The new recipe is named after its format and put before the old one.
  EXPECT_EQ(doc().exports->front().name, "psd");
  EXPECT_FALSE(doc().exports->front().scale);
  EXPECT_TRUE(ranRecipe(*c));

  // Emptied so that finding the file again proves a second write.
  host.files.clear();
  repeatExport(*c);
  EXPECT_TRUE(host.files.contains("/art/hero.psd")) << "the tab's last recipe";
  EXPECT_EQ(doc().exports->size(), 2u) << "not kept again";

  // One undo goes from two recipes back to one, although the export ran twice.
  ui.s().undo();
  EXPECT_EQ(doc().exports->size(), 1u) << "keeping the recipe is one undoable step";
}

TEST_F(ExportFlows, RepeatWithoutALastRecipeRunsTheFirstAndWithNoneSaysSo) {
  // A document without recipes gets an error notice, and no dialog opens.
  start(tenFramesShared());
  repeatExport(*c);
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.recipeNone"), true));
  EXPECT_TRUE(host.dialogs.empty());

  Document d = tenFramesShared();
  // Neither recipe has been run, so the first in the list is taken. The file is named after the
  // document, while the notice names the recipe.
  d.exports = std::vector<ExportRecipe>{storedRecipe("strip", "gif"), storedRecipe("other", "png")};
  start(std::move(d));
  repeatExport(*c);
  ASSERT_EQ(host.dialogs.size(), 1u) << "an unsaved document asks for a folder";
  EXPECT_EQ(host.dialog().kind, "folder");
  host.answer("/pick");
  EXPECT_TRUE(host.files.contains("/pick/hero.gif"));
  EXPECT_EQ(lastNotice(), "notice.recipeExported:strip:1");
}

TEST_F(ExportFlows, ACollisionOrAnEmptyPlanWritesNothingAndSaysWhy) {
  Document twins = tenFramesShared();
  // Both layers are called "Layer", so a recipe that writes one file per layer would give the same
  // name twice.
  test::addLayer(twins, "l2", "Layer");
  test::putCel(twins, "l2", "f1", test::rowPixels({"1...", "....", "....", "...."}));
  start(std::move(twins));
  ExportRecipe perLayer = storedRecipe("layers", "png");
  perLayer.split = "layers";
  runRecipe(*c, perLayer, false);
  EXPECT_EQ(notices.back().first.rfind("notice.recipeCollision:", 0), 0u) << notices.back().first;
  EXPECT_TRUE(notices.back().second);
  EXPECT_TRUE(host.dialogs.empty());

  // A document to which no layer or frame was added leaves the recipe with nothing to write.
  start(test::emptyDocument(4, 4));
  runRecipe(*c, storedRecipe("png", "png"), false);
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.recipeNothing"), true));
  // Covers both halves of the test, as the list of writes is not emptied between them.
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(ExportFlows, DeletingARecipeDropsItAndForgetsItAsTheLastOne) {
  Document d = tenFramesShared();
  d.exports = std::vector<ExportRecipe>{storedRecipe("a", "png"), storedRecipe("b", "gif")};
  start(std::move(d));
  file = "/art/hero.quv";
  // Run once so that it is the tab's last recipe. The dialog opened next then has it chosen, and
  // its delete button removes it.
  runRecipe(*c, storedRecipe("a", "png"), false);
  openRecipeExport(*c);
  click("dialog.exportRecipe.delete");
  EXPECT_EQ(in<QComboBox>("dialog.exportRecipe.recipe")->currentIndex(), 0) << "back to New…";
  EXPECT_FALSE(in<QAbstractButton>("dialog.exportRecipe.delete")) << "nothing stored is chosen";
  ASSERT_TRUE(doc().exports);
  ASSERT_EQ(doc().exports->size(), 1u);
  EXPECT_EQ(doc().exports->front().name, "b");
  // Without this the tab would still point at a recipe that is no longer stored.
  EXPECT_FALSE(ranRecipe(*c));
  // Deletes by name, without the dialog. Taking out the last entry leaves no list at all instead
  // of an empty one.
  deleteRecipe(*c, "b");
  EXPECT_FALSE(doc().exports) << "the list goes when it empties";

  ASSERT_EQ(ui.s().rootEditor().undoStack().back().name, "setExportRecipes");
  // The deletions come back in reverse order: the first undo restores b alone, the second a and b.
  ui.s().undo();
  ASSERT_TRUE(doc().exports) << "each change of the kept recipes is one undo step";
  EXPECT_EQ(doc().exports->front().name, "b");
  ui.s().undo();
  ASSERT_EQ(doc().exports->size(), 2u);
  EXPECT_EQ(doc().exports->front().name, "a");
}

// ---- slices ---------------------------------------------------------------------------------

// A PNG's width and height from its header.
std::pair<int, int> pngSize(const std::string& bytes) {
  // Builds each number byte by byte, the highest first: 0, 0, 0, 4 gives 4. The cast keeps large
  // bytes positive, and at() throws when the text is too short to hold the header.
  auto at = [&](std::size_t i) {
    int v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(bytes.at(i + k));
    return v;
  };
  // The width begins after the 8 bytes of signature and the 8 of the first chunk's length and
  // type, the height four bytes later.
  return {at(16), at(20)};
}

TEST_F(ExportFlows, TheSlicePromptWritesTheMarkedSlicesAtTheChosenScaleAndKeepsTheScale) {
  Document d = oneFrameDoc(8, 8);
  // Covers the four sorts of slice on an 8 x 8 canvas: two marked ones inside it, a marked one
  // that starts at x = 20 and so lies outside, and one not marked. Two can be written, and the
  // summary names the one left out.
  d.slices = {{"s1", "head", 0, 0, 2, 3, true}, {"s2", "arm", 4, 4, 4, 4, true}, {"s3", "ghost", 20, 0, 2, 2, true},
              {"s4", "hitbox", 0, 0, 8, 8, false}};
  start(std::move(d));
  openSliceExport(*c);
  EXPECT_EQ(label("sliceExportSummary"), "dialog.sliceExport.body:2");
  EXPECT_EQ(label("sliceExportSkipped"), "dialog.sliceExport.skipped:ghost");
  ASSERT_TRUE(in<QAbstractButton>("dialog.common.cancel"));
  EXPECT_TRUE(in<QAbstractButton>("dialog.common.cancel")->hasFocus()) << "Cancel has the focus";
  EXPECT_TRUE(in<QRadioButton>("1x")->isChecked());
  in<QRadioButton>("2x")->click();
  click("dialog.sliceExport.chooseFolder");
  EXPECT_FALSE(dialog()) << "the prompt closes before the folder is asked for";
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().kind, "folder");
  host.answer("/slices");
  ASSERT_TRUE(host.files.contains("/slices/head.png"));
  // At 2x the 2 x 3 slice becomes 4 x 6, and the 4 x 4 slice becomes 8 x 8.
  EXPECT_EQ(pngSize(host.files.at("/slices/head.png")), std::make_pair(4, 6));
  EXPECT_EQ(pngSize(host.files.at("/slices/arm.png")), std::make_pair(8, 8));
  EXPECT_FALSE(host.files.contains("/slices/hitbox.png")) << "an unmarked slice is metadata only";
  // The count is of the files written, followed by the name of the slice skipped. Leaving one out
  // is not an error.
  EXPECT_EQ(notices.back(), std::make_pair(std::string("notice.sliceExportSkipped:2:ghost"), false));

  openSliceExport(*c);
  EXPECT_TRUE(in<QRadioButton>("2x")->isChecked()) << "the scale is kept";
  click("dialog.common.cancel");
  // Cancel asks for no folder, and the request answered before is no longer in the list.
  EXPECT_EQ(host.dialogs.size(), 0u);
}

TEST_F(ExportFlows, CollidingSliceNamesOfferNoExportAndNothingMarkedSaysSo) {
  Document d = oneFrameDoc(8, 8);
  // Different names that turn into the same file name, so writing both would lose one of them.
  d.slices = {{"s1", "a/b", 0, 0, 2, 2, true}, {"s2", "a:b", 2, 2, 2, 2, true}};
  start(std::move(d));
  openSliceExport(*c);
  EXPECT_EQ(label("sliceExportSummary").rfind("notice.sliceExportCollision:a/b / a:b", 0), 0u);
  EXPECT_FALSE(in<QAbstractButton>("dialog.sliceExport.chooseFolder"));
  // Closed before the second document starts, so that dialog() finds the prompt opened for that
  // one.
  click("dialog.common.cancel");

  Document unmarked = oneFrameDoc(8, 8);
  // The prompt still opens and offers the button, but pressing it gives an error notice instead of
  // a folder dialog.
  unmarked.slices = {{"s1", "meta", 0, 0, 2, 2, false}};
  start(std::move(unmarked));
  openSliceExport(*c);
  click("dialog.sliceExport.chooseFolder");
  EXPECT_EQ(notices.back(), std::make_pair(std::string("slice.noExportTargets"), true));
  EXPECT_TRUE(host.dialogs.empty());
}

// A sheet, a recipe or slices that fail to write say which export failed, then the file and why.
TEST_F(ExportFlows, AFailedWriteSaysWhichExportFailedThenTheFileAndWhy) {
  // One way to export and how it should fail. The answer is what the user picks and the file is
  // the path that cannot be written. They differ where a folder is picked: "/ro" leads to
  // "/ro/hero.gif" for the recipe and "/ro/head.png" for the slices.
  struct Case {
    const char* kind;
    std::function<void()> run;  // leaves the file or folder dialog open
    std::string answer;
    std::string file;
    std::string key;
  };
  const Case cases[] = {
      {"sheet", [&] { exportSpriteSheet(*c, std::make_shared<const Document>(ui.s().exportDoc()), {}, false, "s.png"); },
       "/ro/s.png", "/ro/s.png", "notice.spriteSheetExportFailed"},
      {"recipe", [&] { runRecipe(*c, storedRecipe("strip", "gif"), false); }, "/ro", "/ro/hero.gif",
       "notice.recipeFailed"},
      {"slices", [&] {
         openSliceExport(*c);
         click("dialog.sliceExport.chooseFolder");
       }, "/ro", "/ro/head.png", "notice.sliceExportFailed"},
      {"one slice", [&] { exportOneSlice(*c, "s1"); }, "/ro/one.png", "/ro/one.png", "notice.sliceExportFailed"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Document d = tenFramesShared();
    d.slices = {{"s1", "head", 0, 0, 2, 2, true}};
    // A fresh document and fresh commands for each case. The notices of earlier cases remain, so
    // the last one is compared, with both its key and its file.
    start(std::move(d));
    host.unwritable.insert(k.file);
    k.run();
    ASSERT_FALSE(host.dialogs.empty());
    host.answer(k.answer);
    ASSERT_FALSE(notices.empty());
    // The message has two parts: the export's own text, then a dash and the general text with path
    // and reason.
    EXPECT_EQ(notices.back(), std::make_pair(k.key + " — notice.fileSaveFailed:" + k.file + ":Permission denied", true));
    EXPECT_FALSE(host.files.contains(k.file));
  }
}

// ---- long work and failed writes ---------------------------------------------------------------

TEST_F(ExportFlows, WorkOverHalfASecondShowsProgressUntilItEnds) {
  // Keeps the work waiting until runHeldAside(), so the clock can be moved while the export counts
  // as running.
  host.holdAside = true;
  start(tenFramesShared());
  exportSpriteSheet(*c, std::make_shared<const Document>(ui.s().exportDoc()), {}, true, "hero.png");
  host.answer("/out/hero.png");
  // One millisecond short of the delay nothing is shown yet. The next advance reaches it exactly.
  ui.clock.advance(kExportProgressDelayMs - 1);
  EXPECT_TRUE(busy.empty());
  EXPECT_FALSE(host.files.contains("/out/hero.png")) << "the work runs off the editor's thread";
  ui.clock.advance(1);
  EXPECT_EQ(busy, std::vector<bool>{true});
  host.runHeldAside();
  // The end of the work switches off what the delay switched on, so the two calls come as a pair.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(host.files.contains("/out/hero.json"));
  EXPECT_EQ(lastNotice(), "notice.spriteSheetExported:hero.png");

  // Quick work never shows it.
  busy.clear();
  exportSpriteSheet(*c, std::make_shared<const Document>(ui.s().exportDoc()), {}, false, "hero.png");
  host.answer("/out/quick.png");
  // The work ends before the clock moves, so the delay that passes afterwards must not switch the
  // progress on.
  host.runHeldAside();
  ui.clock.advance(kExportProgressDelayMs);
  EXPECT_TRUE(busy.empty());
}

// Real files through the one writer, broken the ways a disk breaks.
struct FailingWrites : ExportFlows {
  QTemporaryDir dir;
  std::string at(const std::string& rel) { return dir.path().toStdString() + "/" + rel; }
  FailingWrites() {
    // Replaces the file access alone, so the dialogs are still answered through the fake host
    // while the bytes go to a real disk. Set in the constructor, as start() reads it.
    adjust = [](HostServices& h) { h.files = host::hostFileAccess(); };
  }
};

TEST_F(FailingWrites, AFailedWriteNamesTheFileAndWhyAndLeavesNoPartialFile) {
  // breakWrite spoils the target and returns a guard that undoes this when it is released. It may
  // be null when there is nothing to undo, as with the removed folder.
  struct Case {
    const char* name;
    std::string rel;
    std::string reason;
    std::function<std::shared_ptr<void>(const std::string& path)> breakWrite;
  };
  const Case cases[] = {
      {"a read-only folder", "ro/sheet.png", "Permission denied",
       [](const std::string& p) { return std::make_shared<host::ReadOnlyFolder>(fs::path(p).parent_path()); }},
      {"a full disk", "full/sheet.png", "File too large",
       [](const std::string&) { return std::make_shared<host::FileSizeLimit>(64); }},
      {"a vanished folder", "gone/sheet.png", "No such file or directory",
       [](const std::string& p) {
         fs::remove_all(fs::path(p).parent_path());
         return std::shared_ptr<void>();
       }},
  };
  start(oneFrameDoc(64, 64));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string p = at(k.rel);
    // The folder is there when the export begins. It is broken after the file dialog has opened
    // and before the path is given.
    fs::create_directories(fs::path(p).parent_path());
    exportSpriteSheet(*c, std::make_shared<const Document>(ui.s().exportDoc()), {}, false, "sheet.png");
    {
      // Held in a block of its own, so that a read-only folder or size limit is lifted before the
      // folder is inspected and before the next case sets up.
      const std::shared_ptr<void> broken = k.breakWrite(p);
      host.answer(p);
    }
    ASSERT_FALSE(notices.empty());
    EXPECT_TRUE(notices.back().second) << "an error notice";
    const std::string failed = "notice.spriteSheetExportFailed — notice.fileSaveFailed:" + p + ":";
    // The fixed beginning, with the export, the path and the colon, is checked here. The reason
    // from the system is looked for anywhere in the text.
    EXPECT_EQ(notices.back().first.rfind(failed, 0), 0u) << notices.back().first;
    EXPECT_NE(notices.back().first.find(k.reason), std::string::npos) << notices.back().first;
    // The vanished folder has nothing to look into, and is_empty would throw on it.
    if (fs::exists(fs::path(p).parent_path()))
      EXPECT_TRUE(fs::is_empty(fs::path(p).parent_path())) << "no partial or temporary file";
  }
}

}  // namespace
}  // namespace dad
