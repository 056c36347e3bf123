/*
 * Runs opening, saving, importing and closing from end to end against a fake host, with a real tab
 * list and file service between. A test starts a flow, answers or cancels the dialog the host
 * recorded, then reads the tabs, the host's files and the lists in which the fixture's callbacks
 * noted what the flow asked for. Tab ids count up from tab-1, the tab a fixture starts with, so
 * the first document opened becomes tab-2. Reading aside finishes within the call unless a test
 * holds it back, and then the test must release it before the tab appears.
 */
#include "editor/state/files/file_flows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/png_codec.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/import_dialog_rules.h"
#include "editor/state/files/pending_import.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"
#include "tests/support/generated_pictures.h"
#include "tests/support/median_cut_reference.h"

namespace dad {
namespace {

using test::Answer;
using test::FakeHost;

// The frame: a host, the file service, the tab list and the flows wired as the window
// wires them, with what the flows asked of it.
struct FlowFixture {
  // Declaration order matters: io takes the host's services, and flows takes io and tabs, so each
  // must be built before the one that uses it, and they are destroyed in reverse.
  FakeHost host;
  std::vector<std::string> notices;
  std::vector<std::string> commits;  // the active tab when floating pixels were committed
  // Keyed by tab id; a tab without an entry gives a null Json, which is how a test says it has no
  // floating pixels.
  std::map<std::string, Json> floats;
  std::vector<std::string> restoredFloats;
  std::vector<std::pair<std::size_t, std::string>> psdImports;
  std::vector<int> aseQuestions;
  int reports = 0;
  Result<> layerImport = {};
  std::vector<std::string> layerImports;
  std::vector<std::string> references;
  std::vector<std::vector<std::string>> quitQuestions;
  std::vector<std::vector<std::string>> errorNotices;  // the key, then the arguments

  FileIo io{[this] {
    FileIoContext ctx;
    ctx.host = host.services();
    return ctx;
  }()};
  TabList tabs{editorFromDocument(createDocument(4, 4)), [this] {
                 TabContext ctx;
                 // flows is declared after tabs and does not exist yet while tabs is built. The
                 // lambda only captures this, so it must not be called until the whole fixture
                 // stands.
                 ctx.saveTab = [this](const Tab& tab, SavedPath done) { saveTabFile(flows, tab.id, std::move(done)); };
                 return ctx;
               }()};
  FileFlows flows{{io, tabs, [this](std::string_view key) { notices.emplace_back(key); },
                   [this] { commits.push_back(tabs.activeTabId); },
                   [this](const std::string& id) { return floats.count(id) ? floats[id] : Json(); },
                   [this](const std::string& id, const Json&) { restoredFloats.push_back(id); },
                   [this](std::vector<std::uint8_t> bytes, const std::string& name) {
                     psdImports.emplace_back(bytes.size(), name);
                   },
                   [this](std::vector<std::uint8_t>, const std::string&, int colors) { aseQuestions.push_back(colors); },
                   [this](const ImportReport&) { ++reports; },
                   [this](std::span<const std::uint8_t>, int w, int h, const std::string& name, bool) -> Result<> {
                     layerImports.push_back(name + " " + std::to_string(w) + "x" + std::to_string(h));
                     return layerImport;
                   },
                   [this](const PendingImport& p) { references.push_back(p.name); },
                   [this](const std::vector<std::string>& titles) { quitQuestions.push_back(titles); },
                   [this](std::string_view key, const std::vector<std::string>& args) {
                     errorNotices.push_back({std::string(key)});
                     errorNotices.back().insert(errorNotices.back().end(), args.begin(), args.end());
                   }}};

  Tab& tab(const std::string& id) { return *findTab(tabs, id); }
  // The default width of 3 and the height of 2 differ from the 4 x 4 tab the fixture starts with,
  // so a test can tell an opened document from it.
  void putDocument(const std::string& path, int width = 3) {
    host.files[path] = documentFileText(createDocument(width, 2));
  }
};

// The file is read and parsed aside: the editor's thread goes on at once, and the tab
// opens when the answer comes back.
TEST(FileFlowsOpen, ReadsAndParsesTheDocumentAside) {
  FlowFixture f;
  f.putDocument("/art/big.quv", 5);
  // Keeps the reading and parsing queued in host.aside. Without it the tab would be open as soon
  // as the dialog is answered, and the check for a single tab would fail.
  f.host.holdAside = true;
  openFromDialog(f.flows);
  f.host.answer("/art/big.quv");
  EXPECT_EQ(f.tabs.tabs.size(), 1u) << "nothing opened on the editor's thread yet";
  ASSERT_EQ(f.host.aside.size(), 1u);
  f.host.runHeldAside();
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(f.tab(f.tabs.activeTabId).filePath, "/art/big.quv");
  EXPECT_EQ(f.tab(f.tabs.activeTabId).editor->doc().width, 5);
}

// A document opened under a name no save can write says why and asks for another name
// instead of failing without a word.
TEST(FileFlowsSave, ANameWithAControlCharacterGoesToSaveAs) {
  FlowFixture f;
  f.putDocument("/art/he\nro.quv");
  Result<OpenedDocument> opened = openedQuvText("/art/he\nro.quv", f.host.files["/art/he\nro.quv"]);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(openReadDocument(f.flows, std::move(opened->doc), opened->raw, "/art/he\nro.quv"));
  const std::string id = f.tabs.activeTabId;
  Answer answer;
  saveTabFile(f.flows, id, answer.callback());
  EXPECT_EQ(f.notices, std::vector<std::string>{"notice.saveNameUnwritable"});
  EXPECT_EQ(f.host.dialog().defaultPath, "he_ro.quv");
  f.host.answer("/art/hero.quv");
  EXPECT_EQ(answer.path, "/art/hero.quv");
  EXPECT_EQ(f.tab(id).filePath, "/art/hero.quv");
  EXPECT_EQ(f.host.writes, std::vector<std::string>{"/art/hero.quv"});
}

TEST(FileFlowsSave, AnUntitledTabAsksForAPathAndIsMarkedSaved) {
  FlowFixture f;
  f.tab("tab-1").editor->touch();
  Answer answer;
  saveTabFile(f.flows, "tab-1", answer.callback());
  // The commit has already run while the dialog is still open, so it does not wait for the user to
  // choose a path.
  EXPECT_EQ(f.commits, std::vector<std::string>{"tab-1"});
  EXPECT_EQ(f.host.dialog().defaultPath, "untitled-1.quv");
  f.host.cancel();
  EXPECT_TRUE(answer.called);
  EXPECT_TRUE(isTabDirty(f.tab("tab-1")));
  EXPECT_TRUE(f.host.writes.empty());

  saveTabFile(f.flows, "tab-1", answer.callback());
  // The save covers the document as it was at the call. This touch comes after that, so the tab
  // takes its new name and path and yet stays dirty.
  f.tab("tab-1").editor->touch();  // an edit while the dialog is open
  f.host.answer("/art/hero.quv");
  EXPECT_EQ(answer.path, "/art/hero.quv");
  EXPECT_EQ(f.tab("tab-1").title, "hero.quv");
  EXPECT_EQ(f.tab("tab-1").filePath, "/art/hero.quv");
  EXPECT_TRUE(isTabDirty(f.tab("tab-1")));

  // Saved before: written at once to its own path.
  saveTabFile(f.flows, "tab-1", answer.callback());
  EXPECT_TRUE(f.host.dialogs.empty());
  EXPECT_FALSE(isTabDirty(f.tab("tab-1")));
  EXPECT_EQ(f.host.writes, (std::vector<std::string>{"/art/hero.quv", "/art/hero.quv"}));

  Answer unknown;
  // An id that no tab has must still call back, with no path, or a caller waiting for the save
  // would never go on.
  saveTabFile(f.flows, "tab-9", unknown.callback());
  EXPECT_TRUE(unknown.called);
  EXPECT_FALSE(unknown.path);
}

TEST(FileFlowsSave, DefaultNamesFollowTheTitleAndTheFile) {
  struct Case {
    std::optional<std::string> path;  // the tab's file
    std::string rename;               // for an untitled tab
    std::string save;                 // Save's default (untitled tabs only)
    std::string saveAs;
  };
  // Save swaps the extension of an untitled tab's title: hero.fenru becomes hero.quv, and hero.quv
  // stays. Save As adds .quv to the whole title, giving hero.fenru.quv and hero.quv.quv. A tab
  // with a file is named after the file instead, without its folder and extension, so walk.fenru
  // gives walk.quv.
  const Case cases[] = {
      {std::nullopt, "", "untitled-1.quv", "untitled-1.quv"},
      {std::nullopt, "hero.fenru", "hero.quv", "hero.fenru.quv"},
      {std::nullopt, "hero.quv", "hero.quv", "hero.quv.quv"},
      {"/art/walk.fenru", "", "", "walk.quv"},
      {"C:\\art\\walk.quv", "", "", "walk.quv"},
  };
  for (const Case& c : cases) {
    FlowFixture f;
    if (c.path) markSaved(f.tabs, "tab-1", *c.path, 0);
    if (!c.rename.empty()) renameTab(f.tabs, "tab-1", c.rename);
    if (!c.path) {
      saveTabFile(f.flows, "tab-1", nullptr);
      EXPECT_EQ(f.host.dialog().defaultPath, c.save);
      f.host.cancel();
    } else {
      // A plain save writes back to the file it came from, .fenru included.
      saveTabFile(f.flows, "tab-1", nullptr);
      EXPECT_EQ(f.host.writes, std::vector<std::string>{*c.path});
    }
    saveActiveTabAs(f.flows, nullptr);
    EXPECT_EQ(f.host.dialog().defaultPath, c.saveAs);
  }
}

TEST(FileFlowsSave, FloatsGoAlongAndOnlyTheActiveTabCommits) {
  FlowFixture f;
  // newTab makes tab-2 the active tab, so tab-1 is saved from the background below.
  newTab(f.tabs);
  f.floats["tab-1"] = Json::array({Json{{"kind", "image"}}});
  markSaved(f.tabs, "tab-1", "/a/one.quv", 0);
  markSaved(f.tabs, "tab-2", "/a/two.quv", 0);
  saveTabFile(f.flows, "tab-1", nullptr);
  saveTabFile(f.flows, "tab-2", nullptr);
  // Saving tab-1 commits nothing, since the commit callback takes no tab and concerns the active
  // one; its floating pixels are written under floats instead. tab-2 has none, and its file lacks
  // the key rather than holding a null.
  EXPECT_EQ(f.commits, std::vector<std::string>{"tab-2"});
  EXPECT_TRUE(Json::parse(f.host.files.at("/a/one.quv")).contains("floats"));
  EXPECT_FALSE(Json::parse(f.host.files.at("/a/two.quv")).contains("floats"));
}

TEST(FileFlowsSave, TheClosePromptSavesThroughTheSaveFlow) {
  FlowFixture f;
  newTab(f.tabs);
  f.tab("tab-2").editor->touch();
  requestCloseTab(f.tabs, "tab-2");
  // The tab list does not write files itself: Save goes through the context's saveTab to
  // saveTabFile, which opens a dialog here because the tab has no path. The tab closes only once a
  // saved path has come back.
  resolvePendingClose(f.tabs, CloseChoice::Save);
  EXPECT_EQ(f.host.dialog().defaultPath, "untitled-2.quv");
  f.host.answer("/a/two.quv");
  EXPECT_EQ(f.tabs.tabs.size(), 1u);
  EXPECT_TRUE(f.host.files.count("/a/two.quv"));

  f.tab("tab-1").editor->touch();
  EXPECT_FALSE(windowCloseRequested(f.flows));
  EXPECT_EQ(f.quitQuestions, std::vector<std::vector<std::string>>{{"untitled-1"}});
  // Marking the current revision as saved, not an older one, is what makes the tab clean and lets
  // the window close.
  markSaved(f.tabs, "tab-1", "/a/one.quv", f.tab("tab-1").editor->revision());
  EXPECT_TRUE(windowCloseRequested(f.flows));
}

// A save that does not write says which file and why, answers nothing, leaves the tab
// unsaved, and a cancelled dialog says nothing.
TEST(FileFlowsSave, AFailedSaveIsNeverSilent) {
  using Notices = std::vector<std::vector<std::string>>;
  FlowFixture f;
  // The host refuses writes to these two paths. Its reason, Permission denied, is passed on as the
  // last argument of the notice.
  f.host.unwritable = {"/ro/hero.quv", "/ro/new.quv"};
  markSaved(f.tabs, "tab-1", "/ro/hero.quv", 0);
  f.tab("tab-1").editor->touch();
  Answer answer;
  saveTabFile(f.flows, "tab-1", answer.callback());
  EXPECT_TRUE(answer.called);
  EXPECT_FALSE(answer.path);
  EXPECT_TRUE(isTabDirty(f.tab("tab-1")));
  EXPECT_EQ(f.errorNotices, (Notices{{"notice.fileSaveFailed", "/ro/hero.quv", "Permission denied"}}));
  EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to save file:"});

  // Through the dialog: the chosen file is named.
  saveActiveTabAs(f.flows, nullptr);
  f.host.answer("/ro/new.quv");
  EXPECT_EQ(f.errorNotices.back(), (std::vector<std::string>{"notice.fileSaveFailed", "/ro/new.quv", "Permission denied"}));
  // A failed Save As must not move the tab to the path it could not write.
  EXPECT_EQ(f.tab("tab-1").filePath, "/ro/hero.quv");
  saveActiveTabAs(f.flows, nullptr);
  f.host.cancel();
  EXPECT_EQ(f.errorNotices.size(), 2u);

  // The close prompt's Save that fails keeps the tab and asks again next time.
  requestCloseTab(f.tabs, "tab-1");
  resolvePendingClose(f.tabs, CloseChoice::Save);
  EXPECT_EQ(f.errorNotices.size(), 3u);
  ASSERT_EQ(f.tabs.tabs.size(), 1u);
  EXPECT_TRUE(isTabDirty(f.tab("tab-1")));
  requestCloseTab(f.tabs, "tab-1");
  EXPECT_TRUE(pendingClose(f.tabs));
  EXPECT_FALSE(windowCloseRequested(f.flows));
  EXPECT_EQ(f.quitQuestions, std::vector<std::vector<std::string>>{{"hero.quv"}});
}

TEST(FileFlowsOpen, ADocumentOpensOnceAndItsFloatsComeBackOnce) {
  FlowFixture f;
  f.putDocument("/art/hero.quv");
  openFromDialog(f.flows);
  f.host.answer("/art/hero.quv");
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(activeTab(f.tabs).title, "hero.quv");
  EXPECT_EQ(activeTab(f.tabs).editor->doc().width, 3);
  EXPECT_FALSE(isTabDirty(activeTab(f.tabs)));
  EXPECT_EQ(f.restoredFloats, std::vector<std::string>{"tab-2"});

  activateTab(f.tabs, "tab-1");
  openFromDialog(f.flows);
  // The path is already open in tab-2, so that tab is made active and no second copy opens. Its
  // floats are not restored a second time, as the count of one shows.
  f.host.answer("/art/hero.quv");
  EXPECT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(f.tabs.activeTabId, "tab-2");
  EXPECT_EQ(f.restoredFloats.size(), 1u);

  // Readable JSON that is no document: a notice, no tab.
  f.host.files["/art/list.quv"] = "[1, 2]";
  openFromDialog(f.flows);
  f.host.answer("/art/list.quv");
  EXPECT_EQ(f.notices, std::vector<std::string>{"notice.fileLoadFailed"});
  EXPECT_EQ(f.tabs.tabs.size(), 2u);
  openFromDialog(f.flows);
  f.host.cancel();
  EXPECT_EQ(f.notices.size(), 1u);
}

TEST(FileFlowsOpen, PsdAndAsepriteFilesGoToTheirImports) {
  FlowFixture f;
  // The flow hands over the eight bytes as they were read, together with the file name, and the
  // capital letters of the extension make no difference.
  f.host.files["/in/SPRITE.PSD"] = "8BPS....";
  openFromDialog(f.flows);
  f.host.answer("/in/SPRITE.PSD");
  EXPECT_EQ(f.psdImports, (std::vector<std::pair<std::size_t, std::string>>{{8, "SPRITE.PSD"}}));

  Document doc = test::emptyDocument(5, 4);
  test::addLayer(doc, "layer-1", "Ink");
  test::addFrame(doc, "frame-1");
  test::putBlankCel(doc, "layer-1", "frame-1");
  const auto ase = ase::encodeAse(doc);
  ASSERT_TRUE(ase);
  f.host.files["/in/walk.ase"] = std::string(ase->begin(), ase->end());
  openFromDialog(f.flows);
  f.host.answer("/in/walk.ase");
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  // An imported file leaves the tab untitled and without a path, so a later save asks for a name
  // rather than writing a document over walk.ase.
  EXPECT_FALSE(activeTab(f.tabs).filePath);
  EXPECT_EQ(activeTab(f.tabs).title, "untitled-2");
  EXPECT_EQ(activeTab(f.tabs).editor->doc().width, 5);

  f.host.files["/in/bad.aseprite"] = "not an aseprite file";
  openFromDialog(f.flows);
  f.host.answer("/in/bad.aseprite");
  EXPECT_EQ(f.notices, std::vector<std::string>{"notice.fileLoadFailed"});
  EXPECT_TRUE(f.aseQuestions.empty());
}

TEST(FileFlowsOpen, DroppedDocumentsOpenOneAfterAnother) {
  FlowFixture f;
  f.putDocument("/d/a.quv", 3);
  f.host.files["/d/b.quv"] = "not json";
  f.putDocument("/d/c.quv", 5);
  // The paths are taken in turn, and a failure does not stop the rest: b.quv is no JSON,
  // missing.quv cannot be read, c.quv still opens, and the second a.quv only returns to the tab
  // the first one opened.
  openDocumentPaths(f.flows, {"/d/a.quv", "/d/b.quv", "/d/missing.quv", "/d/c.quv", "/d/a.quv"});
  std::vector<std::string> titles;
  for (const Tab& t : f.tabs.tabs) titles.push_back(t.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"untitled-1", "a.quv", "c.quv"}));
  EXPECT_EQ(f.tabs.activeTabId, "tab-2");  // the last path was open already
  EXPECT_EQ(f.notices, (std::vector<std::string>(2, "notice.fileLoadFailed")));
  EXPECT_EQ(f.host.prefixes(),
            (std::vector<std::string>{"Failed to parse dropped .quv:", "Failed to read dropped file:"}));
  // Only the documents that opened join the file scope.
  EXPECT_EQ(f.host.admitted, (std::vector<std::string>{"/d/a.quv", "/d/c.quv", "/d/a.quv"}));
}

TEST(FileFlowsImport, ThePendingPictureGoesWhereTheDialogSays) {
  FlowFixture f;
  auto png = encodePng(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}, 2, 1);
  f.host.files["/drop/pic.png"] = std::string(png->begin(), png->end());

  importDroppedImage(f.flows, "/drop/pic.png");
  ASSERT_TRUE(f.io.pendingImport);
  finishImport(f.flows, ImportDestination::Tab, 4, 2, false);
  EXPECT_FALSE(f.io.pendingImport);
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  const Document& doc = activeTab(f.tabs).editor->doc();
  EXPECT_EQ(doc.width, 4);
  // Clear, red and blue: the clear entry comes on top of the picture's two colours.
  EXPECT_EQ(doc.palette->colors.size(), 3u);
  EXPECT_EQ(activeTab(f.tabs).title, "untitled-2");

  importDroppedImage(f.flows, "/drop/pic.png");
  f.layerImport = fail("paletteFull");
  finishImport(f.flows, ImportDestination::Layer, 2, 1, true);
  EXPECT_EQ(f.layerImports, std::vector<std::string>{"pic 2x1"});
  EXPECT_EQ(f.notices, std::vector<std::string>{"notice.importPaletteFull"});

  importDroppedImage(f.flows, "/drop/pic.png");
  // A size of 0 x 0 is accepted here, as the reference callback takes the pending picture and no
  // size.
  finishImport(f.flows, ImportDestination::Reference, 0, 0, false);
  EXPECT_EQ(f.references, std::vector<std::string>{"pic"});
  EXPECT_FALSE(f.io.pendingImport);

  f.host.clipboard.reset();
  EXPECT_FALSE(pasteImageFlow(f.flows));
  EXPECT_EQ(f.notices.back(), "notice.pasteNoImage");
}

// A picture of more colours than a palette holds opens in a new tab reduced as the
// written median cut reduces it, pixel for pixel, and says so in the import report.
TEST(FileFlowsImport, ANewTabReducesColoursAsTheMedianCutStepsDoAndReportsIt) {
  for (const test::GeneratedPicture& picture : test::generatedPictures()) {
    SCOPED_TRACE(picture.name);
    FlowFixture f;
    const auto png = encodePng(picture.rgba, picture.width, picture.height);
    ASSERT_TRUE(png);
    f.host.files["/drop/pic.png"] = std::string(png->begin(), png->end());
    importDroppedImage(f.flows, "/drop/pic.png");
    // Imported at its own size, so that pixel i of the cel matches pixel i of the source below.
    finishImport(f.flows, ImportDestination::Tab, picture.width, picture.height, false);
    ASSERT_EQ(f.tabs.tabs.size(), 2u);

    const test::ReferenceStats stats = test::referenceStats(picture.rgba);
    // The cut is held to 255 colours because the palette compared below has one more entry, the
    // clear colour at index 0, ahead of them.
    const test::ReferenceCut reference = test::referenceMedianCut(stats.colors, stats.counts, 255);
    const Document& doc = activeTab(f.tabs).editor->doc();
    std::vector<Color> withClear = {0};
    withClear.insert(withClear.end(), reference.palette.begin(), reference.palette.end());
    EXPECT_EQ(doc.palette->colors, withClear);
    const Pixels& cel = *getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < cel.size(); ++i) {
      const std::uint8_t* p = &picture.rgba[i * 4];
      // A fully transparent pixel maps to the clear colour whatever its red, green and blue. The
      // others are looked up by their exact packed colour, and at throws if the reference never
      // saw one.
      const Color want = p[3] == 0 ? 0 : reference.map.at(packRgba(p[0], p[1], p[2], p[3]));
      if (doc.palette->colors[cel[i]] != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(f.reports, 1) << "the reduction is reported as a layer import reports it";
  }
}

// A new tab holds a document of at most 200 x 200: a larger import is refused before
// anything runs, naming the limit and a scale that fits, and the picture stays pending.
TEST(FileFlowsImport, ANewTabLargerThanADocumentIsRefusedWithTheScaleThatFits) {
  FlowFixture f;
  const auto png = encodePng(std::vector<std::uint8_t>(384 * 448 * 4, 255), 384, 448);
  f.host.files["/drop/sheet.png"] = std::string(png->begin(), png->end());
  importDroppedImage(f.flows, "/drop/sheet.png");
  // The height of 448 is over the limit of 200, and half of it, 224, still is; a quarter gives 96
  // x 112. A third would fit too, at 128 x 149, so the scale named is not simply the smallest
  // divisor.
  finishImport(f.flows, ImportDestination::Tab, 384, 448, false);
  EXPECT_EQ(f.tabs.tabs.size(), 1u);
  EXPECT_EQ(f.errorNotices, (std::vector<std::vector<std::string>>{{"dialog.import.tabTooLarge", "200", "1/4"}}));
  // The refusal keeps the picture pending, so the next call can import the same one at the
  // suggested size without another drop.
  ASSERT_TRUE(f.io.pendingImport);
  finishImport(f.flows, ImportDestination::Tab, 96, 112, false);
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(activeTab(f.tabs).editor->doc().width, 96);
  EXPECT_EQ(f.reports, 0) << "nothing was reduced";

  struct Case {
    ImageSize source;
    std::string key;
    std::vector<std::string> args;
  };
  // The longer side decides: 256 / 2 is 128, and 1990 / 10 is 199. For 2048 even a tenth, 204.8,
  // is too much, so the message falls back to the one that names the limit alone.
  const Case cases[] = {
      {{256, 32}, "dialog.import.tabTooLarge", {"200", "1/2"}},
      {{1990, 100}, "dialog.import.tabTooLarge", {"200", "1/10"}},
      {{2048, 16}, "dialog.import.tabTooLargeCustom", {"200"}},
  };
  for (const Case& c : cases) {
    const TabTooLarge refusal = tabTooLarge(c.source);
    EXPECT_EQ(refusal.key, c.key) << c.source.width;
    EXPECT_EQ(refusal.args, c.args) << c.source.width;
  }
  EXPECT_TRUE(fitsDocument({200, 200}));
  EXPECT_FALSE(fitsDocument({201, 1}));
}

}  // namespace

}  // namespace dad
