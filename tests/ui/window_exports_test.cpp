// The window's export entries: each menu entry reaches its dialog or flow, Repeat Last
// Export follows the tab, and a new autotile template opens as a tab of its own; an
// Aseprite file of too many colours asks before reducing them; an export held on the
// task pool survives its tab and its window closing.
#include <algorithm>
#include <filesystem>

#include <QLabel>

#include <gtest/gtest.h>

#include "editor/formats/aseprite/ase_format.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/state/files/pending_import.h"
#include "editor/ui/scrim_dialog.h"
#include "src/lib/file_access.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/window_fixture.h"
#include "tests/formats/psd_sections.h"

namespace dad {
namespace {

// Runs the window's export and import entries from the menu action, through their dialogs, to the
// tab, notice or file that results. Input files are built in memory, and most are saved under the
// fixture's path and picked by answering the shell's file dialog. Results are read from the tabs,
// the notices and the title of the last dialog shown, so a dialog left open would hide what the
// next step did. The derived fixture further down holds background work back until a test releases
// it, which opens up the time between asking for an export and its file being written.
struct WindowExports : test::WindowFixture {
  std::string notice() {
    const auto& n = frame->notices().current();
    return n ? n->text : "";
  }
  // Reads the accessible name of the box of the last dialog shown; empty when no dialog is up.
  std::string dialogTitle() {
    const auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? "" : shown.back()->box()->accessibleName().toStdString();
  }
  // The whole text of a label has to match, and hidden labels do not count, so a message that
  // exists but is not shown gives false.
  bool showsText(const std::string& text) {
    for (QLabel* l : frame->findChildren<QLabel*>())
      if (l->isVisible() && l->text().toStdString() == text) return true;
    return false;
  }
  // Deletes the dialogs instead of answering them, so no confirm or cancel button is pressed on
  // the way.
  void closeDialogs() {
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
    settle();
  }
};

TEST_F(WindowExports, EachExportEntryOpensItsDialog) {
  start();
  const std::pair<const char*, const char*> entries[] = {
      {"onExportSpriteSheet", "en:dialog.spriteSheet.title"}, {"onExportSequence", "en:dialog.sequence.title"},
      {"onExportRecipe", "en:dialog.exportRecipe.title"},     {"onExportAutotile", "en:dialog.autotile.title"},
      {"onNewAutotileTemplate", "en:dialog.autotileTemplate.title"},
  };
  for (const auto& [action, title] : entries) {
    ASSERT_TRUE(frame->menuActions().run(action)) << action;
    settle();
    EXPECT_EQ(dialogTitle(), title) << action;
    // Without this the dialogs would pile up from one entry to the next.
    closeDialogs();
  }
}

TEST_F(WindowExports, RepeatWithNoRecipeSaysSoAndTheTemplateOpensANewTab) {
  start();
  EXPECT_FALSE(frame->menuState().canRepeatExport);
  // The entry is run although its flag is off, to check that it then explains itself with an error
  // notice.
  frame->menuActions().run("onRepeatExport");
  settle();
  EXPECT_EQ(notice(), "en:notice.recipeNone");
  EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);

  frame->menuActions().run("onNewAutotileTemplate");
  settle();
  click("en:dialog.autotileTemplate.create");
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  // The new tab is also the active one, so the frame's editor now gives the template's document
  // and not the one from the start.
  const Document& made = frame->editing().editor().doc();
  EXPECT_EQ(made.width, 32);
  EXPECT_EQ(made.height, 48);
  ASSERT_EQ(made.slices.size(), 1u);
  EXPECT_EQ(made.slices[0].name, "autotile");
}

// A 32-bit Aseprite file, one layer, one frame of 300 x 1 pixels each of its own colour.
std::vector<std::uint8_t> aseOf300Colours() {
  using ase::AseWriter;
  // Wraps data as a chunk. The size field counts its own 4 bytes and the 2 of the type, hence the
  // 6: 10 bytes of data give a size of 16.
  auto chunk = [](unsigned type, const AseWriter& data) {
    AseWriter c;
    c.u32(static_cast<std::uint32_t>(data.out.size() + 6));
    c.u16(type);
    c.bytes(data.out);
    return c.out;
  };
  AseWriter layer;
  layer.u16(3);
  layer.zeros(10);
  layer.u8(255);
  layer.zeros(3);
  layer.str("Paint");
  AseWriter cel;
  cel.u16(0);
  cel.zeros(4);
  cel.u8(255);
  cel.u16(ase::kRawCel);
  cel.zeros(7);
  cel.u16(300);
  cel.u16(1);
  // Red runs through 0 to 255 and green steps up when it wraps, so no colour repeats: pixel 255 is
  // (255,0,50), pixel 256 is (0,100,50) and pixel 299 is (43,100,50).
  for (unsigned i = 0; i < 300; ++i)
    for (unsigned v : {i % 256, i / 256 * 100, 50u, 255u}) cel.u8(v);
  const std::vector<std::uint8_t> chunks[] = {chunk(ase::kLayerChunk, layer), chunk(ase::kCelChunk, cel)};
  AseWriter frame;
  // The frame's size comes before its chunks and includes its own header of 16 bytes (4 + 2 + 2 +
  // 2 + 2 + 4), so it is added up before anything is written.
  std::size_t frameSize = 16;
  for (const auto& c : chunks) frameSize += c.size();
  frame.u32(static_cast<std::uint32_t>(frameSize));
  frame.u16(0xF1FA);
  // The number of chunks goes in here and again in the 32-bit field that ends the header; both
  // must change if a chunk is added.
  frame.u16(2);
  frame.u16(100);
  frame.zeros(2);
  frame.u32(2);
  for (const auto& c : chunks) frame.bytes(c);
  AseWriter file;
  file.u32(static_cast<std::uint32_t>(128 + frame.out.size()));
  file.u16(0xA5E0);
  file.u16(1);
  file.u16(300);
  file.u16(1);
  file.u16(32);
  file.u32(1);
  // Pads the file header to its fixed 128 bytes: the fields above take 18, so 110 zeros follow.
  file.zeros(128 - file.out.size());
  file.bytes(frame.out);
  return file.out;
}

TEST_F(WindowExports, APsdImportSaysWhyItFailedAndNamesTheCompositeLayer) {
  start();
  const PsdBytes file = encodePsd(createDocument(4, 2)).value();
  PsdBytes deep = file;
  // The header stores the depth in bytes 22 and 23, high byte first, so changing the low one is
  // enough.
  deep[23] = 16;  // 16 bits a channel
  // Cuts the file off where its merged picture starts, which leaves the layers but no composite to
  // import.
  const PsdBytes noMerged(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(test::psdMergedStart(file)));
  const std::string junk = "not a picture at all";
  // "composite" picks the composite mode in the dialog. An empty notice marks the case that must
  // succeed.
  struct Case {
    const char* name;
    PsdBytes bytes;
    bool composite;
    std::string notice;
  };
  // The good file has to stay last: each failing case checks that there is still one tab, and the
  // checks after the loop look at the tab it opens.
  const Case cases[] = {
      {"deep.psd", deep, false, "en:notice.psdUnsupported(16-bit)"},
      {"flat.psd", noMerged, true, "en:notice.psdNoComposite"},
      {"junk.psd", PsdBytes(junk.begin(), junk.end()), false, "en:notice.fileLoadFailed"},
      {"good.psd", file, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the window opens it.
    std::ofstream(path(c.name), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    frame->menuActions().run("onOpen");
    shell.answer(path(c.name));
    settle();
    // Even the junk file gets as far as this dialog; its failure shows only after the confirm.
    ASSERT_EQ(dialogTitle(), "en:dialog.psd.title");
    if (c.composite) click("en:dialog.psd.modeComposite");
    click("en:dialog.psd.confirm");
    if (c.notice.empty()) continue;
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);
    EXPECT_EQ(frame->tabs().tabs.size(), 1u) << "a failed import opens nothing";
  }
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  const Document& made = frame->editing().editor().doc();
  ASSERT_EQ(made.layers.size(), 1u);
  EXPECT_EQ(made.layers[0]->name, "en:dialog.psd.compositeLayerName");
}

// A file whose layers fit a palette but whose own composite does not: Keep appearance
// finds it out on import, and the dialog comes back offering to reduce the colours.
TEST_F(WindowExports, KeepAppearanceOfTooManyColoursAsksAgainToReduceThem) {
  start();
  PsdDocumentRecord record;
  record.width = 20;
  record.height = 15;
  PsdLayerRecord layer;
  layer.name = "Flat";
  // The one layer is a single flat colour, so counting the layers' colours finds no excess. Its 20
  // x 15 pixels take 4 bytes each.
  layer.imageData = PsdImage{20, 15, Pixels(20 * 15 * 4, 255)};
  record.children = {layer};
  record.imageData = {20, 15, {}};
  // The composite's 300 pixels each get a colour of their own, as red wraps after 256 and green
  // then steps to 100.
  for (int i = 0; i < 300; ++i)
    for (std::uint8_t v : {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256 * 100), std::uint8_t{7},
                           std::uint8_t{255}})
      record.imageData.data.push_back(v);
  const PsdBytes file = writePsd(record).value();
  std::ofstream(path("rich.psd"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  frame->menuActions().run("onOpen");
  shell.answer(path("rich.psd"));
  settle();
  ASSERT_EQ(dialogTitle(), "en:dialog.psd.title");
  EXPECT_FALSE(showsText("en:dialog.psd.tooManyColors(300)")) << "its layers fit";
  click("en:dialog.psd.modeComposite");
  click("en:dialog.psd.confirm");
  ASSERT_EQ(dialogTitle(), "en:dialog.psd.title") << "asked again";
  EXPECT_TRUE(showsText("en:dialog.psd.tooManyColors(300)"));
  EXPECT_EQ(frame->tabs().tabs.size(), 1u);
  // The dialog that came back is a new question, so the mode is chosen again before the reduction
  // is confirmed.
  click("en:dialog.psd.modeComposite");
  click("en:dialog.psd.confirmQuantize");
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  EXPECT_LE(frame->editing().editor().doc().palette->colors.size(), 256u);
}

TEST_F(WindowExports, AnAsepriteFileOfTooManyColoursAsksBeforeReducingThem) {
  start();
  const std::vector<std::uint8_t> bytes = aseOf300Colours();
  std::ofstream(path("many.aseprite"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Used twice, as the cancelled attempt opens no tab and the file has to be picked again.
  auto open = [this] {
    frame->menuActions().run("onOpen");
    shell.answer(path("many.aseprite"));
    settle();
  };

  open();
  EXPECT_EQ(dialogTitle(), "en:dialog.ase.title");
  EXPECT_TRUE(showsText("en:dialog.psd.tooManyColors(300)"));
  auto* reduce = test::named<QAbstractButton>(frame.get(), "en:dialog.psd.confirmQuantize");
  ASSERT_TRUE(reduce);
  EXPECT_TRUE(reduce->hasFocus()) << "reducing is the prompt's answer";
  click("en:dialog.common.cancel");
  EXPECT_EQ(frame->tabs().tabs.size(), 1u) << "cancel opens nothing";
  // Cancelling is the user's own choice, so it must not leave a notice.
  EXPECT_EQ(notice(), "");

  open();
  click("en:dialog.psd.confirmQuantize");
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  const Document& made = frame->editing().editor().doc();
  EXPECT_EQ(made.width, 300);
  EXPECT_LE(made.palette->colors.size(), 256u) << "255 colours and transparency";
  EXPECT_GE(made.palette->colors.size(), 200u) << "reduced to the palette's size, not further";
  EXPECT_EQ(dialogTitle(), "en:dialog.importReport.title") << "the reduction is reported";
}

// A picture imported as a new tab: at a size no document may have the dialog names the
// scale that fits and will not import; at that scale the tab opens with the picture's
// colours reduced, and the report says so as it does for a new layer.
TEST_F(WindowExports, ANewTabImportKeepsToTheDocumentLimitAndReportsItsReduction) {
  start();
  std::vector<std::uint8_t> rgba(256 * 32 * 4);
  // Red is the column and green the row times 8, at most 248, so all 8192 pixels differ in colour,
  // far more than a palette holds.
  for (std::size_t i = 0; i < 256 * 32; ++i) {
    rgba[i * 4] = static_cast<std::uint8_t>(i % 256);
    rgba[i * 4 + 1] = static_cast<std::uint8_t>(i / 256 * 8);
    rgba[i * 4 + 2] = static_cast<std::uint8_t>(i * 7 % 256);
    rgba[i * 4 + 3] = 255;
  }
  const auto png = encodePng(rgba, 256, 32);
  ASSERT_TRUE(png);
  // The encoded bytes are handed over directly; nothing is saved at that path.
  beginImageImport(frame->io(), *png, path("strip.png"));
  settle();
  // An ASSERT in here leaves only the lambda, so after a missing choice the test still runs on and
  // later checks may fail too.
  const auto choose = [this](const std::string& name) {
    auto* choice = test::named<QAbstractButton>(frame.get(), name);
    ASSERT_TRUE(choice) << name;
    choice->click();
    settle();
  };
  choose("en:dialog.import.intentEdit");
  choose("en:dialog.import.scaleOriginal");
  choose("en:dialog.import.destTab");
  auto* confirm = test::named<QAbstractButton>(frame.get(), "en:dialog.import.confirm");
  ASSERT_TRUE(confirm);
  // The picture is 256 wide and the limit named is 200. Half size gives 128 x 16, which fits, so
  // 1/2 is the scale offered.
  EXPECT_TRUE(showsText("en:dialog.import.tabTooLarge(200,1/2)"));
  EXPECT_FALSE(confirm->isEnabled());
  choose("1/2");
  EXPECT_FALSE(showsText("en:dialog.import.tabTooLarge(200,1/2)"));
  ASSERT_TRUE(confirm->isEnabled());
  click("en:dialog.import.confirm");
  ASSERT_EQ(frame->tabs().tabs.size(), 2u);
  const Document& made = frame->editing().editor().doc();
  EXPECT_EQ(made.width, 128);
  EXPECT_EQ(made.height, 16);
  EXPECT_EQ(made.palette->colors.size(), 256u);
  EXPECT_EQ(dialogTitle(), "en:dialog.importReport.title") << "the reduction is reported";
}

// Real files through the one writer, with the task pool's work held until the test
// lets it run.
struct HeldExports : WindowExports {
  HeldExports() {
    // Set in the constructor so that it is in place before start() makes the window.
    adjustHost = [](HostServices& h) { h.files = host::hostFileAccess(); };
    shell.holdAside = true;
  }
  // Returns with the file chosen but, while work is held, not yet written. It expects exactly one
  // dialog, so one left unanswered earlier fails here.
  void exportPng(const std::string& file) {
    frame->menuActions().run("onExportPng");
    ASSERT_EQ(shell.dialogs.size(), 1u);
    shell.answer(file);
    settle();
  }
  std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) out.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(HeldExports, ClosingTheTabOrTheWindowMidExportStillWritesTheWholeFile) {
  // A folder of its own keeps other files of the fixture out of the final listing.
  std::filesystem::create_directories(path("out"));
  start();
  exportPng(path("out/before.png"));
  shell.runHeldAside();
  settle();
  // An export with nothing closed in between gives the bytes the other two must match, as the
  // document is the same for all three.
  const std::string expected = test::readFile(path("out/before.png"));
  // A PNG file begins with one other byte and then these three letters, so the model file is known
  // to be a picture before it is compared with.
  ASSERT_EQ(expected.substr(1, 3), "PNG");

  exportPng(path("out/tab.png"));
  EXPECT_FALSE(std::filesystem::exists(path("out/tab.png"))) << "held on the pool";
  frame->menuActions().run("onCloseTab");
  settle();
  // The tab is closed by now, so the work can no longer read the document from it.
  shell.runHeldAside();
  settle();
  EXPECT_EQ(test::readFile(path("out/tab.png")), expected) << "the export kept its own copy of the document";
  EXPECT_EQ(notice(), "");

  exportPng(path("out/window.png"));
  // Destroys the window while the export is still held. From here frame is null, so the remaining
  // checks use only the shell and the files.
  frame.reset();
  shell.runHeldAside();  // the answer finds no window to report to
  EXPECT_EQ(test::readFile(path("out/window.png")), expected);
  EXPECT_EQ(filesIn(path("out")), (std::vector<std::string>{"before.png", "tab.png", "window.png"}))
      << "no temporary file is left beside them";
}

}  // namespace
}  // namespace dad
