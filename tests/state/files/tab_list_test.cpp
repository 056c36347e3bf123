#include "editor/state/files/tab_list.h"

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/colour/builtin_palettes.h"
#include "editor/core/colour/color.h"
#include "editor/formats/document/document_file.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/file_io.h"
#include "editor/mcp/tab_document_host.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

// The frame's side of the tab list: what it was asked to show, and a save that waits
// for the test to answer it.
struct TabFixture {
  struct Attach {
    Editor* editor;
    std::optional<DocView> view;
  };
  std::vector<Attach> attached;
  std::vector<std::optional<int>> restored;  // the app record's zoom, none for defaults
  int flushes = 0;
  int zoom = 16;                 // the frame's current view record
  DocView current{"layer-a", "frame-a", {}};
  std::vector<std::pair<std::string, SavedPath>> saves;
  Json settings = Json::object();

  TabContext context() {
    TabContext ctx;
    ctx.captureDocView = [this] { return current; };
    ctx.attachEditor = [this](const std::shared_ptr<Editor>& e, const std::optional<DocView>& v) {
      attached.push_back({e.get(), v});
    };
    ctx.captureAppView = [this] { return std::any(zoom); };
    ctx.restoreAppView = [this](const std::any* app) {
      restored.push_back(app ? std::optional<int>(std::any_cast<int>(*app)) : std::nullopt);
    };
    ctx.flushPendingEdits = [this] { ++flushes; };
    ctx.saveTab = [this](const Tab& tab, SavedPath done) { saves.emplace_back(tab.id, std::move(done)); };
    ctx.settings = [this](std::string_view key) { return settingsOver(settings)(key); };
    return ctx;
  }

  TabList list{editorFromDocument(createDocument(8, 8)), context()};

  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const Tab& t : list.tabs) out.push_back(t.title);
    return out;
  }
  void edit(const std::string& id) { findTab(list, id)->editor->touch(); }
};

TEST(TabList, IdsAndUntitledNumbersOnlyGrow) {
  TabFixture f;
  EXPECT_EQ(f.list.tabs[0].id, "tab-1");
  EXPECT_EQ(f.list.activeTabId, "tab-1");
  newTab(f.list);
  const std::string third = newTab(f.list);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-1", "untitled-2", "untitled-3"}));
  requestCloseTab(f.list, third);
  EXPECT_EQ(newTab(f.list), "tab-4");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-1", "untitled-2", "untitled-4"}));

  // One id source for the whole program: a second list goes on from the first.
  TabList other(editorFromDocument(createDocument(4, 4)), f.context(), f.list.ids);
  EXPECT_EQ(other.tabs[0].id, "tab-5");
  EXPECT_EQ(other.tabs[0].title, "untitled-1");
}

// Every tab's history is bounded by the setting undo.memoryMB as it stands at each
// step, and the first history that lets go of steps says so, once for the window.
TEST(TabList, TheUndoMemorySettingBoundsEveryTabAndIsSaidOnce) {
  TabFixture f;
  f.settings["undo.memoryMB"] = 16;
  int said = 0;
  f.list.ctx.historyTrimmed = [&] { ++said; };
  const auto step = [](std::size_t mb) {
    Command c{"big", [](Document&, LayerStack&) {}, [](Document&, LayerStack&) {}, false, std::nullopt};
    c.bytes = mb << 20;
    return c;
  };
  Editor& first = *activeTab(f.list).editor;
  for (int i = 0; i < 3; ++i) first.apply(step(6));
  EXPECT_EQ(first.undoStack().size(), 2u);
  EXPECT_EQ(said, 1);
  Editor& second = *findTab(f.list, newTab(f.list))->editor;
  for (int i = 0; i < 3; ++i) second.apply(step(6));
  EXPECT_EQ(second.undoStack().size(), 2u);
  EXPECT_EQ(said, 1);
  f.settings["undo.memoryMB"] = 64;
  for (int i = 0; i < 3; ++i) second.apply(step(6));
  EXPECT_EQ(second.undoStack().size(), 5u);
}

TEST(TabList, SwitchingParksTheViewAndRestoresTheTarget) {
  TabFixture f;
  const std::string second = newTab(f.list);
  EXPECT_EQ(f.flushes, 1);
  ASSERT_EQ(f.attached.size(), 1u);
  EXPECT_FALSE(f.attached[0].view);  // a new tab shows from the start
  EXPECT_EQ(f.restored.back(), std::nullopt);

  f.current = {"layer-b", "frame-b", {"1,1"}};
  f.zoom = 24;
  activateTab(f.list, "tab-1");
  EXPECT_EQ(f.flushes, 2);
  EXPECT_EQ(f.attached.back().editor, f.list.tabs[0].editor.get());
  EXPECT_EQ(f.attached.back().view, (DocView{"layer-a", "frame-a", {}}));
  EXPECT_EQ(f.restored.back(), 16);
  EXPECT_FALSE(f.list.tabs[0].view);  // the active tab keeps no view
  ASSERT_TRUE(f.list.tabs[1].view);
  EXPECT_EQ(f.list.tabs[1].view->doc, (DocView{"layer-b", "frame-b", {"1,1"}}));

  // The active tab and an unknown id change nothing.
  activateTab(f.list, "tab-1");
  activateTab(f.list, "tab-99");
  EXPECT_EQ(f.flushes, 2);
  EXPECT_EQ(f.attached.size(), 2u);
  EXPECT_EQ(f.list.activeTabId, "tab-1");
  EXPECT_EQ(second, "tab-2");
}

TEST(TabList, OpeningAPathThatIsOpenActivatesItsTab) {
  TabFixture f;
  const std::string hero = openTab(f.list, editorFromDocument(createDocument(8, 8)), "C:\\art\\hero.quv");
  EXPECT_EQ(f.list.tabs.back().title, "hero.quv");
  activateTab(f.list, "tab-1");
  EXPECT_EQ(openTab(f.list, editorFromDocument(createDocument(8, 8)), "C:\\art\\hero.quv"), hero);
  EXPECT_EQ(f.list.tabs.size(), 2u);
  EXPECT_EQ(f.list.activeTabId, hero);
  // Another spelling of the same file is another text: a second tab.
  openTab(f.list, editorFromDocument(createDocument(8, 8)), "c:/art/HERO.quv");
  EXPECT_EQ(f.list.tabs.size(), 3u);
  EXPECT_EQ(f.list.tabs.back().title, "HERO.quv");
}

TEST(TabList, ClosingPicksTheTabThatTakesTheClosedPlace) {
  struct Case {
    int tabs;
    int active;  // position, 0-based
    int closed;
    std::vector<std::string> left;
    std::string activeAfter;
    bool attaches;
  };
  const Case cases[] = {
      {4, 2, 2, {"tab-1", "tab-2", "tab-4"}, "tab-4", true},   // the old fourth
      {4, 3, 3, {"tab-1", "tab-2", "tab-3"}, "tab-3", true},   // the new last
      {4, 3, 1, {"tab-1", "tab-3", "tab-4"}, "tab-4", false},  // a background tab
      {1, 0, 0, {"tab-2"}, "tab-2", true},                     // a fresh untitled tab
  };
  for (const Case& c : cases) {
    TabFixture f;
    for (int i = 1; i < c.tabs; ++i) newTab(f.list);
    activateTab(f.list, f.list.tabs[static_cast<std::size_t>(c.active)].id);
    const std::size_t attachedBefore = f.attached.size();
    requestCloseTab(f.list, f.list.tabs[static_cast<std::size_t>(c.closed)].id);
    std::vector<std::string> ids;
    for (const Tab& t : f.list.tabs) ids.push_back(t.id);
    EXPECT_EQ(ids, c.left) << c.tabs << " " << c.closed;
    EXPECT_EQ(f.list.activeTabId, c.activeAfter);
    EXPECT_EQ(f.attached.size() > attachedBefore, c.attaches);
    if (c.attaches) {
      EXPECT_EQ(f.attached.back().editor, activeTab(f.list).editor.get());
    }
    EXPECT_FALSE(activeTab(f.list).view);
  }
}

TEST(TabList, TheCloseQueueStopsAtADirtyTabAndCancelDropsTheRest) {
  TabFixture f;
  newTab(f.list);
  newTab(f.list);
  f.edit("tab-2");
  requestCloseMany(f.list, {"tab-1", "tab-2", "tab-3"});
  ASSERT_NE(pendingClose(f.list), nullptr);
  EXPECT_EQ(pendingClose(f.list)->id, "tab-2");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-2", "untitled-3"}));
  resolvePendingClose(f.list, CloseChoice::Cancel);
  EXPECT_EQ(pendingClose(f.list), nullptr);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-2", "untitled-3"}));
  resolvePendingClose(f.list, CloseChoice::Discard);  // no prompt: nothing
  EXPECT_EQ(f.list.tabs.size(), 2u);
}

TEST(TabList, DiscardClosesAndGoesOn) {
  TabFixture f;
  newTab(f.list);
  f.edit("tab-1");
  f.edit("tab-2");
  requestCloseMany(f.list, {"tab-1", "tab-2"});
  resolvePendingClose(f.list, CloseChoice::Discard);
  EXPECT_EQ(pendingClose(f.list)->id, "tab-2");
  resolvePendingClose(f.list, CloseChoice::Discard);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-3"}));
}

TEST(TabList, SaveFromThePromptClosesOnlyOnAWrittenPath) {
  TabFixture f;
  newTab(f.list);
  newTab(f.list);
  f.edit("tab-1");
  requestCloseMany(f.list, {"tab-1", "tab-3"});

  // A cancelled or failed save keeps the tab and drops the rest of the queue.
  resolvePendingClose(f.list, CloseChoice::Save);
  ASSERT_EQ(f.saves.size(), 1u);
  EXPECT_EQ(pendingClose(f.list), nullptr);  // no prompt while the save runs
  f.saves[0].second(std::nullopt);
  EXPECT_EQ(f.list.tabs.size(), 3u);
  EXPECT_TRUE(f.list.closeQueue.empty());

  requestCloseMany(f.list, {"tab-1", "tab-3"});
  resolvePendingClose(f.list, CloseChoice::Save);
  f.edit("tab-1");  // an edit while the save runs
  f.saves[1].second("/art/one.quv");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-2"}));
}

TEST(TabList, ACloseRequestedWhileAPromptSaveRunsIsHandledAtOnce) {
  TabFixture f;
  newTab(f.list);
  f.edit("tab-2");
  requestCloseTab(f.list, "tab-2");
  resolvePendingClose(f.list, CloseChoice::Save);
  requestCloseTab(f.list, "tab-2");  // still dirty: prompts again
  EXPECT_EQ(pendingClose(f.list)->id, "tab-2");
  f.saves[0].second("/art/two.quv");  // the first save closes it, and its prompt goes
  EXPECT_EQ(pendingClose(f.list), nullptr);
  EXPECT_FALSE(f.list.pendingCloseId);
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-1"}));
  requestCloseTab(f.list, "tab-1");  // the queue is not stuck
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"untitled-3"}));
}

TEST(TabList, MarkSavedKeepsEditsMadeDuringTheSaveDirty) {
  TabFixture f;
  Tab& tab = f.list.tabs[0];
  tab.editor->touch();
  const std::int64_t taken = tab.editor->revision();
  tab.editor->touch();
  markSaved(f.list, tab.id, "/home/me/walk.fenru", taken);
  EXPECT_EQ(tab.title, "walk.fenru");
  EXPECT_EQ(tab.filePath, "/home/me/walk.fenru");
  EXPECT_TRUE(isTabDirty(tab));
  EXPECT_EQ(getDirtyTabs(f.list).size(), 1u);
  markSaved(f.list, tab.id, "/home/me/walk.fenru", tab.editor->revision());
  EXPECT_TRUE(getDirtyTabs(f.list).empty());
  // An undo back to the saved state still counts as a change.
  tab.editor->touch();
  EXPECT_TRUE(isTabDirty(tab));
}

// A width change as one undo step.
Command widthStep(int to) {
  auto from = std::make_shared<int>(0);
  return {"width", [from, to](Document& d, LayerStack&) { *from = std::exchange(d.width, to); },
          [from](Document& d, LayerStack&) { d.width = *from; }, false, std::nullopt};
}

// Any change after the save, undo and redo included, leaves the tab unsaved until the
// next save: an undo back to the saved content may sit beside a direct change the
// history does not hold.
TEST(TabList, EveryChangeAfterTheSaveLeavesTheTabUnsaved) {
  TabFixture f;
  Tab& tab = f.list.tabs[0];
  Editor& editor = *tab.editor;
  editor.apply(widthStep(9));
  editor.apply(widthStep(10));
  markSaved(f.list, tab.id, "/art/a.quv", editor.revision());
  ASSERT_FALSE(isTabDirty(tab));
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"an undo", [&] { editor.undo(); }},
      {"an undo redone", [&] { editor.undo(); editor.redo(); }},
      // A rename touches the document without a step, so the redo stack stays.
      {"undo, a direct change, redo", [&] { editor.undo(); editor.touch(); editor.redo(); }},
      {"an edit and its undo", [&] { editor.apply(widthStep(11)); editor.undo(); }},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_TRUE(isTabDirty(tab)) << step.what;
    requestCloseTab(f.list, tab.id);
    ASSERT_NE(pendingClose(f.list), nullptr) << step.what << ": closed without asking";
    resolvePendingClose(f.list, CloseChoice::Cancel);
    markSaved(f.list, tab.id, "/art/a.quv", editor.revision());
    EXPECT_FALSE(isTabDirty(tab)) << step.what;
  }
}

// A save that waits marks the revision its write began with: an edit made meanwhile
// keeps the tab unsaved, and undoing that edit does too.
TEST(TabList, ASaveMarksTheRevisionItsWriteBeganWith) {
  TabFixture f;
  Tab& tab = f.list.tabs[0];
  Editor& editor = *tab.editor;
  editor.apply(widthStep(9));
  const std::int64_t revision = editor.revision();
  editor.apply(widthStep(12));
  markSaved(f.list, tab.id, "/art/a.quv", revision);
  EXPECT_TRUE(isTabDirty(tab));
  editor.undo();
  EXPECT_TRUE(isTabDirty(tab));
}

TEST(TabList, RenameTakesTrimmedNamesOnUntitledTabsOnly) {
  TabFixture f;
  newTab(f.list);
  markSaved(f.list, "tab-2", "/a/b.quv", 0);
  renameTab(f.list, "tab-1", "  sketch \u3000");
  renameTab(f.list, "tab-2", "other");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"sketch", "b.quv"}));
  renameTab(f.list, "tab-1", "   ");
  renameTab(f.list, "tab-9", "ghost");
  EXPECT_EQ(f.titles(), (std::vector<std::string>{"sketch", "b.quv"}));
}

TEST(TabList, NewDocumentsReadTheSettingsWhenMade) {
  TabFixture f;
  f.settings = {{"doc.newWidth", 48}, {"doc.newHeight", 20}, {"doc.newPalette", "gameboy"}};
  newTab(f.list);
  const Document& doc = activeTab(f.list).editor->doc();
  EXPECT_EQ(doc.width, 48);
  EXPECT_EQ(doc.height, 20);
  EXPECT_EQ(doc.palette->colors, newDocumentPalette("gameboy").colors);
  f.settings = Json::object();
  newTab(f.list);
  EXPECT_EQ(activeTab(f.list).editor->doc().width, 32);
  EXPECT_EQ(activeTab(f.list).editor->doc().palette->colors, std::vector<Color>{0});
}

TEST(EditorFactories, FileTextIsReadOrRefused) {
  Document doc = test::emptyDocument(3, 2);
  test::addLayer(doc, "layer-1", "Ink");
  test::addFrame(doc, "frame-1");
  test::putCel(doc, "layer-1", "frame-1", test::rowPixels({"1.1", ".1."}));
  Result<OpenedDocument> opened = openedQuvText("/a.quv", documentFileText(doc));
  ASSERT_TRUE(opened && opened->doc);
  auto editor = editorFromDocument(std::move(*opened->doc));
  // The reader gives frames new ids.
  EXPECT_EQ(*getCel(editor->doc(), "layer-1", editor->doc().frames[0]->id)->pixels, test::rowPixels({"1.1", ".1."}));
  EXPECT_EQ(editor->revision(), 0);
  for (const char* text : {R"({"layers":[]})", R"({"version":99,"width":2,"height":2})", "[1,2]"}) {
    opened = openedQuvText("/a.quv", text);
    ASSERT_TRUE(opened) << text;
    EXPECT_FALSE(opened->doc) << text;
    EXPECT_FALSE(opened->unreadable.empty()) << text;
  }
}

TEST(EditorFactories, IndexedImagesCopyTheirPaletteAndPixels) {
  Palette palette;
  palette.colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
  const Pixels indices = {1, 2, 0, 2};
  auto editor = editorFromIndexedImage(indices, 2, 2, palette);
  ASSERT_TRUE(editor);
  palette.colors.push_back(packRgba(0, 255, 0));
  const Document& doc = editor->doc();
  EXPECT_EQ(doc.palette->colors.size(), 3u);
  EXPECT_EQ(*getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels, indices);
  EXPECT_FALSE(editorFromIndexedImage(indices, 0, 2, palette));
  // Short input leaves the rest transparent.
  auto shortOne = editorFromIndexedImage({2}, 2, 1, palette);
  EXPECT_EQ(*getCel(shortOne->doc(), shortOne->doc().layers[0]->id, shortOne->doc().frames[0]->id)->pixels,
            (Pixels{2, 0}));
}

TEST(TabList, TheDocumentHostFindsEachTabByItsIdAndKnowsTheShownOne) {
  TabFixture f;
  const std::string second = newTab(f.list);
  markSaved(f.list, second, "/art/hero.quv", 0);
  const DocumentHost host = documentHostOver(f.list);

  auto first = host.getEditorById("tab-1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->editor, f.list.tabs[0].editor.get());
  EXPECT_FALSE(first->active);
  auto shown = host.getEditorById(second);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->active);
  EXPECT_EQ(shown->path, "/art/hero.quv");
  EXPECT_FALSE(host.getEditorById("tab-99"));

  activateTab(f.list, "tab-1");
  EXPECT_TRUE(host.getEditorById("tab-1")->active) << "read at call time";
}

}  // namespace
}  // namespace dad
