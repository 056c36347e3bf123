#include "editor/ui/app_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/render/composite.h"
#include "editor/formats/document/document_file.h"
#include "editor/canvas/main_canvas.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/palette/palette_actions.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/ui/layer_panel.h"
#include "editor/ui/palette_panel.h"
#include "editor/ui/swatch_area.h"
#include "editor/ui/layer_properties_dialog.h"
#include "editor/ui/outline_editor.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/shake.h"
#include "editor/ui/tab_bar.h"
#include "editor/ui/timeline_view.h"
#include "editor/ui/theme/chrome.h"
#include "editor/ui/theme/theme.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using test::WindowFixture;

QString statusText(AppWindow& frame) { return frame.findChild<QLabel*>("statusLine")->text(); }

// The width of the document saved at the path, read back from disk.
int savedWidth(const std::string& path) {
  return nlohmann::json::parse(test::readFile(path)).at("width").get<int>();
}

TEST_F(WindowFixture, StartsWithOneUntitledTabInTheFrame) {
  start();
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-1"});
  EXPECT_TRUE(test::named<TabBar>(frame.get(), "en:tab.listAria"));
  EXPECT_TRUE(frame->findChild<QWidget*>("stage"));
  EXPECT_TRUE(frame->menuBarSlot() && frame->toolRailSlot() && frame->panelColumn());
  ASSERT_TRUE(frame->describeContext());
  EXPECT_EQ(frame->describeContext()->tabs.size(), 1u);
  EXPECT_TRUE(frame->documentHost());
  EXPECT_EQ(frame->editing().editor().doc().width, 32);  // doc.newWidth's default
}

// The frame goes before its window, as in the program, with every kind of view open
// on its state: panels, pop-ups and the layer dialogs on the window, scrim dialogs, a
// floating window and marching ants waiting for a display frame. Nothing that stays
// may reach what went (the sanitizers see it), and the frame's own dialogs go with it.
TEST_F(WindowFixture, GoesBeforeItsWindowWithEveryKindOfViewOpen) {
  QWidget window;
  start(&window);
  const std::string layer = frame->editing().activeLayerId();
  frame->findChild<LayerPanel*>()->openProperties(layer);
  frame->timeline()->openLayerProperties(layer);
  QPointer<OutlinePopover> popover =
      openOutlinePopover(frame->editing(), test::fakeLanguage("en").text, layer, frame->findChild<QWidget*>("stage"));
  frame->floats().addFloat(docFloatAt(frame->tabs().activeTabId, 10, 10, 2));
  frame->menuActions().run("onSelectAll");
  frame->menuActions().run("onCanvasSize");
  frame->editing().editor().touch();
  frame->menuActions().run("onCloseTab");
  settle();
  ASSERT_EQ(window.findChildren<LayerPropertiesDialog*>().size(), 2);
  ASSERT_TRUE(popover && popover->isVisible());
  std::vector<QPointer<ScrimDialog>> dialogs;
  for (ScrimDialog* dialog : frame->findChildren<ScrimDialog*>()) dialogs.emplace_back(dialog);
  ASSERT_EQ(dialogs.size(), 2);  // the canvas size and the close prompt
  frame->editing().setCurrentColor("#ff0000");  // a change the views have not yet shown

  frame.reset();
  EXPECT_TRUE(window.findChildren<LayerPropertiesDialog*>().empty());
  for (const auto& dialog : dialogs) EXPECT_FALSE(dialog);
  clock.advance(60000);
  clock.runFrame();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popover);  // the window's own until the window goes
}

TEST_F(WindowFixture, NewSaveOpenAndSaveAsWriteRealFiles) {
  start();
  click("en:menu.file.newTab");
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "untitled-2"}));
  frame->editing().editor().touch();

  // Saving the untitled tab asks with its suggested name.
  frame->menuActions().run("onSave");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().kind, "save");
  EXPECT_EQ(shell.dialog().defaultPath, "untitled-2.quv");
  shell.answer(path("second.quv"));
  settle();
  EXPECT_EQ(savedWidth(path("second.quv")), 32);
  EXPECT_EQ(titles()[1], "second.quv");
  EXPECT_FALSE(frame->describeContext()->documentDirty);
  EXPECT_EQ(frame->describeContext()->documentPath, path("second.quv"));

  // Opening a file, twice: the second time its tab is activated.
  putDocument(path("walk.quv"), 5);
  for (int i = 0; i < 2; ++i) {
    frame->menuActions().run("onOpen");
    ASSERT_EQ(shell.dialog().kind, "open");
    shell.answer(path("walk.quv"));
    settle();
  }
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "second.quv", "walk.quv"}));
  EXPECT_EQ(frame->editing().editor().doc().width, 5);

  // Save As suggests the file's own name and moves the tab to the new path.
  frame->menuActions().run("onSaveAs");
  EXPECT_EQ(shell.dialog().defaultPath, "walk.quv");
  shell.answer(path("walk-2.quv"));
  settle();
  EXPECT_EQ(savedWidth(path("walk-2.quv")), 5);
  EXPECT_EQ(frame->tabs().tabs[2].filePath, path("walk-2.quv"));

  // A cancelled save writes nothing and leaves the tab dirty.
  activateTab(frame->tabs(), frame->tabs().tabs[0].id);
  frame->editing().editor().touch();
  frame->menuActions().run("onSave");
  shell.cancel();
  settle();
  EXPECT_TRUE(isTabDirty(frame->tabs().tabs[0]));
  EXPECT_TRUE(test::named<QLabel>(frame.get(), "en:tab.dirtyAria"));
}

TEST_F(WindowFixture, ClosePromptCancelDiscardAndSave) {
  start();
  newTab(frame->tabs());
  newTab(frame->tabs());
  frame->tabs().tabs[1].editor->touch();  // untitled-2 is dirty
  std::vector<std::string> all;
  for (const Tab& tab : frame->tabs().tabs) all.push_back(tab.id);

  requestCloseMany(frame->tabs(), all);
  settle();
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-2", "untitled-3"}));
  EXPECT_TRUE(test::named<QWidget>(frame.get(), "en:dialog.close.title(untitled-2)"));
  click("en:dialog.common.cancel");
  EXPECT_FALSE(frame->promptOpen());
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-2", "untitled-3"}));

  requestCloseMany(frame->tabs(), {frame->tabs().tabs[0].id, frame->tabs().tabs[1].id});
  settle();
  click("en:dialog.close.dontSave");
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-4"});  // the last tab closed

  // Save: the dialog asks, the file is written and the tab closes.
  frame->editing().editor().touch();
  frame->menuActions().run("onCloseTab");
  settle();
  click("en:menu.file.save");
  ASSERT_EQ(shell.dialog().defaultPath, "untitled-4.quv");
  shell.answer(path("kept.quv"));
  settle();
  EXPECT_EQ(savedWidth(path("kept.quv")), 32);
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-5"});

  // A cancelled save in the prompt keeps the tab; Escape counts as cancel.
  frame->editing().editor().touch();
  frame->menuActions().run("onCloseTab");
  settle();
  click("en:menu.file.save");
  shell.cancel();
  settle();
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-5"});
  frame->menuActions().run("onCloseTab");
  settle();
  ASSERT_TRUE(frame->promptOpen());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(frame->promptOpen());
  EXPECT_EQ(titles(), std::vector<std::string>{"untitled-5"});
}

TEST_F(WindowFixture, QuitGuardListsDirtyTabsAndDiscards) {
  start();
  EXPECT_TRUE(frame->closeRequested());
  frame->editing().editor().touch();
  EXPECT_FALSE(frame->closeRequested());
  settle();
  EXPECT_TRUE(test::named<QWidget>(frame.get(), "en:dialog.quit.title"));
  EXPECT_TRUE(frame->findChild<QLabel*>() != nullptr);
  bool listed = false;
  for (QLabel* label : frame->findChildren<QLabel*>()) listed = listed || label->text() == "untitled-1";
  EXPECT_TRUE(listed);
  click("en:dialog.common.cancel");
  EXPECT_EQ(destroyed, 0);
  EXPECT_FALSE(frame->closeRequested());
  settle();
  click("en:dialog.quit.discard");
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowFixture, OutsideTheShellTheWindowClosesUnasked) {
  shell.shell = false;
  start();
  frame->editing().editor().touch();
  EXPECT_TRUE(frame->closeRequested());
  EXPECT_FALSE(frame->promptOpen());
}

TEST_F(WindowFixture, LanguageThemeAndTextScaleApplyAtOnceAndAreKept) {
  start();
  const double baseSize = QApplication::font().pointSizeF();
  settings->setSetting("ui.language", "ja");
  EXPECT_TRUE(test::named<TabBar>(frame.get(), "ja:tab.listAria"));
  EXPECT_TRUE(test::named<QWidget>(frame.get(), "ja:tab.closeTabAria(untitled-1)"));
  settings->setSetting("appearance.theme", "dark");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), darkPalette().color(QPalette::Window));
  settings->setSetting("ui.textScale", "150");
  EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), baseSize * 1.5);
  settings->setSetting("ui.textScale", "100");
  EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), baseSize);
  settings->setSetting("appearance.theme", "light");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), lightPalette().color(QPalette::Window));

  clock.advance(500);
  const auto kept = nlohmann::json::parse(test::readFile(settingsFile()));
  EXPECT_EQ(kept["ui.language"], "ja");
  EXPECT_EQ(kept["appearance.theme"], "light");
}

// The chrome is drawn from the palette, without a style sheet (which would send every
// widget through Qt's style-sheet style), and a theme switch repaints it in the new colours.
TEST_F(WindowFixture, TheChromeNeedsNoStyleSheetAndFollowsTheTheme) {
  start();
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  for (QWidget* widget : frame->findChildren<QWidget*>()) {
    EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->objectName().toStdString();
    EXPECT_FALSE(widget->style()->inherits("QStyleSheetStyle")) << widget->objectName().toStdString();
  }
  auto* chip = frame->findChild<QWidget*>("tab");
  auto* notice = frame->findChild<QLabel*>("statusLine");
  auto* rail = frame->findChild<QWidget*>("toolRailSlot");
  ASSERT_TRUE(chip && notice && rail);
  for (const char* theme : {"dark", "light"}) {
    settings->setSetting("appearance.theme", theme);
    settle();  // the widgets take the new palette from a posted event
    const QPalette look = QApplication::palette();
    const QImage tab = chip->grab().toImage();
    EXPECT_EQ(tab.pixelColor(tab.width() / 2, 0), look.color(QPalette::Mid)) << theme;  // the selected tab's edge
    EXPECT_EQ(tab.pixelColor(tab.width() - 3, tab.height() / 2), look.color(QPalette::Base)) << theme;
    EXPECT_NE(tab.pixelColor(0, 0), look.color(QPalette::Mid)) << theme;  // a round corner
    const QImage line = notice->grab().toImage();
    EXPECT_EQ(line.pixelColor(line.width() / 2, 0), look.color(QPalette::Mid)) << theme;
    const QImage slot = rail->grab().toImage();
    EXPECT_EQ(slot.pixelColor(slot.width() - 1, slot.height() - 1), look.color(QPalette::Mid)) << theme;
    const QImage stage = frame->findChild<QWidget*>("stage")->grab().toImage();
    EXPECT_EQ(stage.pixelColor(2, 2), look.color(QPalette::AlternateBase)) << theme;  // around the canvas
  }
  frame->showOpError("bad parameter: x");
  settle();
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), kErrorText);
  clock.advance(5000);
  settle();
  EXPECT_EQ(notice->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
}

TEST_F(WindowFixture, NoticesErrorsAndStandingMessagesReachTheStatusLine) {
  start();
  frame->showOpError("layer is locked: Ink");
  settle();
  EXPECT_EQ(statusText(*frame), "en:opError.layerLocked");
  frame->showOpError("bad parameter: x");
  settle();
  EXPECT_EQ(statusText(*frame), "bad parameter: x");
  clock.advance(5000);
  settle();
  EXPECT_EQ(statusText(*frame), "");

  frame->editing().editor().doc().layers.front()->locked = true;
  frame->refresh();
  EXPECT_EQ(statusText(*frame), "en:notice.layerLocked");
}

// Settings that are not saved are said in the window: at the start for a file that
// could not be read (it stays as it was), and when a later write fails.
TEST_F(WindowFixture, TheWindowSaysWhySettingsAreNotSaved) {
  std::filesystem::create_directories(path("home/.dadoderov"));
  std::ofstream(settingsFile()) << R"({"ui.language": "ja"})";
  shell.readErrors[settingsFile()] = "Permission denied";
  start();
  EXPECT_EQ(statusText(*frame), "en:notice.settingsUnreadable(Permission denied)");
  settings->setSetting("appearance.theme", "dark");
  clock.advance(1000);
  settle();
  EXPECT_EQ(test::readFile(settingsFile()), R"({"ui.language": "ja"})");
}

TEST_F(WindowFixture, AgentsOpenAndSaveRealFilesThroughTheTabs) {
  start();
  putDocument(path("hero.quv"), 7);
  const Json opened = frame->documentHost()->openDocument(Json(path("hero.quv")));
  settle();
  EXPECT_EQ(opened["alreadyOpen"], false);
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "hero.quv"}));
  ASSERT_EQ(frame->describeContext()->tabs.size(), 2u);
  EXPECT_TRUE(frame->describeContext()->tabs[1].active);

  // An agent's change, saved back to the file it came from.
  const std::int64_t touched = frame->editing().rootEditor().revision();
  frame->editing().editor().touch();
  std::filesystem::remove(path("hero.quv"));
  const Json saved = frame->documentHost()->saveDocument(opened["documentId"], touched);
  EXPECT_EQ(saved["path"], path("hero.quv"));
  EXPECT_EQ(savedWidth(path("hero.quv")), 7);
}


TEST_F(WindowFixture, GainingFocusAsksTheClipboardAgain) {
  start();
  auto asked = [&] { return std::count(shell.commands.begin(), shell.commands.end(), "clipboard_has_image"); };
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  settle();
  const auto before = asked();
  shell.clipboardHasImage = true;
  QApplication::setActiveWindow(frame.get());
  settle();
  EXPECT_GT(asked(), before);
  EXPECT_TRUE(frame->io().clipboardHasImage);
}


TEST_F(WindowFixture, RefusedStrokesShowTheirNoticeAndRaiseTheRefusalCounter) {
  start();
  Layer& layer = *frame->editing().editor().doc().layers.front();
  struct Case {
    bool locked;
    bool visible;
    const char* text;
  };
  int refusals = 0;
  for (const Case& c : {Case{true, true, "en:notice.layerLocked"}, Case{false, false, "en:notice.editHidden"}}) {
    layer.locked = c.locked;
    layer.visible = c.visible;
    startStroke(frame->editing().penStrokes());
    setPixel(frame->editing().penStrokes(), 1, 1);
    endStroke(frame->editing().penStrokes());
    settle();
    EXPECT_EQ(statusText(*frame), c.text);
    EXPECT_EQ(frame->refusalCount(), ++refusals);
  }
}

// The status bar reads the visible colour under the pointer with its place in the
// palette, and shows the tool's icon where the tool has one.
TEST_F(WindowFixture, TheStatusBarReadsTheColourUnderThePointerAndShowsTheTool) {
  start();
  EditingState& s = frame->editing();
  ASSERT_TRUE(addPaletteColor(s.paletteActions(), "#336699"));
  const auto& palette = *s.snapshot()->palette;
  const auto placed = std::find(palette.begin(), palette.end(), "#336699");
  ASSERT_NE(placed, palette.end());
  s.setCurrentColor("#336699");
  startStroke(s.penStrokes());
  setPixel(s.penStrokes(), 2, 3);
  endStroke(s.penStrokes());
  settle();

  auto* stage = frame->findChild<MainCanvas*>();
  ASSERT_TRUE(stage);
  const CanvasMapping m = stage->mapping();
  auto hover = [&](int x, int y) {
    const QPointF at(m.originX + x * m.pixelSize + m.pixelSize / 2, m.originY + y * m.pixelSize + m.pixelSize / 2);
    QMouseEvent move(QEvent::MouseMove, at, stage->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(stage->viewport(), &move);
    settle();
    return frame->findChild<QLabel*>("statusColorUnder")->text().toStdString();
  };
  EXPECT_EQ(hover(2, 3), "51 102 153 (idx" + std::to_string(placed - palette.begin()) + ")");
  EXPECT_EQ(frame->findChild<QLabel*>("statusPos")->text(), "pos 2, 3");
  EXPECT_EQ(hover(0, 0), "—") << "nothing drawn there";

  auto* icon = frame->findChild<QLabel*>("statusToolIcon");
  ASSERT_TRUE(icon);
  s.setCurrentTool(ToolId::Gradient);  // drawn, not taken from the icon set
  settle();
  EXPECT_TRUE(icon->isVisible());
  EXPECT_FALSE(icon->pixmap().isNull());
  s.setCurrentTool(ToolId::Transform);  // no button of its own
  settle();
  EXPECT_FALSE(icon->isVisible());
  EXPECT_EQ(frame->findChild<QLabel*>("statusTool")->text(), "Transform");
}

// A shade stroke that runs off the ramp's dark end shakes the Darker button, and only
// it, once; the button ends where it started.
TEST_F(WindowFixture, AShadeStrokePastTheRampsEndShakesItsDirection) {
  start();
  EditingState& s = frame->editing();
  std::vector<int> ends;
  for (const char* c : {"#102030", "#f0e0d0"}) {
    ASSERT_TRUE(addPaletteColor(s.paletteActions(), c));
    ends.push_back(static_cast<int>(s.snapshot()->palette->size()) - 1);
  }
  ASSERT_TRUE(addRamp(s.paletteActions(), ends));
  s.setCurrentColor("#102030");
  startStroke(s.penStrokes());
  setPixel(s.penStrokes(), 1, 1);
  endStroke(s.penStrokes());
  s.setToolInk(InkTool::Pen, Ink::Shade);
  s.setShadeDir(ShadeDir::Darker);
  settle();
  auto* darker = test::named<QAbstractButton>(frame.get(), "en:tool.shade.darker");
  auto* lighter = test::named<QAbstractButton>(frame.get(), "en:tool.shade.lighter");
  ASSERT_TRUE(darker && lighter);
  const QPoint darkerHome = darker->pos();
  const QPoint lighterHome = lighter->pos();

  auto* stage = frame->findChild<MainCanvas*>();
  const CanvasMapping m = stage->mapping();
  const QPoint cell(m.originX + m.pixelSize + m.pixelSize / 2, m.originY + m.pixelSize + m.pixelSize / 2);
  QTest::mouseClick(stage->viewport(), Qt::LeftButton, {}, cell);
  settle();
  EXPECT_EQ(statusText(*frame), "en:notice.shadeClampedDark");
  bool moved = false;
  for (int i = 0; i < 12 && !moved; ++i) {
    QTest::qWait(20);
    moved = darker->pos() != darkerHome;
    EXPECT_EQ(lighter->pos(), lighterHome);
  }
  EXPECT_TRUE(moved) << "the refused side shakes";
  QTest::qWait(kShakeMs + 100);
  EXPECT_EQ(darker->pos(), darkerHome);
}

// A colour clicked in the palette panel takes a picking tool back to the last drawing
// tool when the setting asks for it, and leaves it otherwise.
TEST_F(WindowFixture, AColourChosenInThePaletteReturnsToTheDrawingToolWhenAsked) {
  start();
  EditingState& s = frame->editing();
  ASSERT_TRUE(addPaletteColor(s.paletteActions(), "#336699"));
  const int index = static_cast<int>(s.snapshot()->palette->size()) - 1;
  auto* panel = frame->findChild<PalettePanel*>();
  ASSERT_TRUE(panel);
  for (bool setting : {false, true}) {
    SCOPED_TRACE(setting);
    settings->setSetting("palette.returnToColorTool", setting);
    s.setCurrentColor("#000000");
    s.setCurrentTool(ToolId::Fill);
    settle();
    s.setCurrentTool(ToolId::Eyedropper);
    settle();
    QTest::mouseClick(panel->tray(), Qt::LeftButton, {}, panel->tray()->centreOfIndex(index));  // not yet placed
    settle();
    EXPECT_EQ(s.currentColor(), "#336699");
    EXPECT_EQ(s.currentTool(), setting ? ToolId::Fill : ToolId::Eyedropper);
  }
}

// What an agent's describe reads right after a change, before the window's next refresh
// pass: every field is the change's, never the one the last pass showed.
TEST_F(WindowFixture, DescribeAnswersWithTheChangeBeforeTheViewsRefresh) {
  start();
  settle();
  const auto describe = [this] {
    QApplication::processEvents();  // what the host answered, but not the refresh pass
    std::optional<DescribeContext> context = frame->describeContext();
    EXPECT_TRUE(context);
    return context.value_or(DescribeContext{});
  };
  const auto activeOf = [](const DescribeContext& context) {
    for (const DescribeTab& tab : context.tabs)
      if (tab.active) return tab;
    return DescribeTab{};
  };

  frame->editing().editor().touch();
  EXPECT_TRUE(describe().documentDirty) << "after an op";

  frame->menuActions().run("onSave");
  shell.answer(path("first.quv"));
  DescribeContext saved = describe();
  EXPECT_FALSE(saved.documentDirty) << "after a save";
  EXPECT_EQ(saved.documentPath, path("first.quv"));

  putDocument(path("walk.quv"), 5);
  frame->menuActions().run("onOpen");
  shell.answer(path("walk.quv"));
  DescribeContext opened = describe();
  ASSERT_EQ(opened.tabs.size(), 2u) << "after an open";
  EXPECT_EQ(opened.documentPath, path("walk.quv"));
  EXPECT_EQ(activeOf(opened).id, frame->tabs().activeTabId);

  activateTab(frame->tabs(), frame->tabs().tabs[0].id);
  DescribeContext switched = describe();
  EXPECT_EQ(activeOf(switched).id, frame->tabs().tabs[0].id) << "after a tab switch";
  EXPECT_EQ(switched.documentPath, path("first.quv"));

  frame->menuActions().run("onCloseTab");
  DescribeContext closed = describe();
  ASSERT_EQ(closed.tabs.size(), 1u) << "after a tab close";
  EXPECT_EQ(closed.documentPath, path("walk.quv"));
}

// The rail offers the iso solid only for an iso document or with the iso setting on;
// when neither holds any more, the tool goes back to the pen.
TEST_F(WindowFixture, TheIsoSolidIsOfferedOnlyWhileIsoIsOn) {
  start();
  const auto isoButton = [this]() -> QAbstractButton* {
    for (auto* b : frame->findChildren<QAbstractButton*>())
      if (b->accessibleName().startsWith("en:tool.isoShape ") && b->isVisible()) return b;
    return nullptr;
  };
  EXPECT_FALSE(isoButton());
  settings->setSetting("iso.enabled", true);
  settle();
  ASSERT_TRUE(isoButton());
  QTest::mouseClick(isoButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(frame->editing().currentTool(), ToolId::IsoShape);

  settings->setSetting("iso.enabled", false);
  settle();
  EXPECT_FALSE(isoButton());
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Pen);

  ASSERT_TRUE(frame->editing().runOp({{"op", "setDocMeta"}, {"meta", {{"perspective", "iso"}}}}).ok);
  settle();
  EXPECT_TRUE(isoButton()) << "an iso document offers it without the setting";
}

// The rail's Help opens the menu bar's own Help menu beside it.
TEST_F(WindowFixture, TheRailsHelpOpensTheHelpMenuAndItsAbout) {
  start();
  click("en:tool.help");
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* about = menu->actions().front();
  EXPECT_EQ(about->text(), "en:menu.app.about");
  about->trigger();
  menu->close();
  settle();
  EXPECT_TRUE(frame->keyContext().modalOpen);
}

// However many changes come in before a display frame, agents' ops, the colour, a
// notice, the views follow once, in that frame and not at one after it.
TEST_F(WindowFixture, ManyChangesInOneFrameRefreshTheWindowOnceInThatFrame) {
  start();
  EditingState& s = frame->editing();
  const std::int64_t before = frame->refreshes();
  for (int i = 0; i < 5; ++i) {
    s.editor().touch();
    s.refreshAtNextFrame();
  }
  s.setCurrentColor("#102030");
  frame->showNotice("hello", NoticeKind::Info);
  EXPECT_EQ(frame->refreshes(), before) << "nothing before the frame";
  clock.runFrame();
  EXPECT_EQ(frame->refreshes(), before + 1);
  EXPECT_TRUE(isTabDirty(frame->tabs().tabs[0])) << "the tab bar shows the agents' change";
  settle();
  EXPECT_EQ(frame->refreshes(), before + 1) << "no frame of its own after the state's";
}

// While the pen is down only the canvas follows, from the rows the stroke wrote, and no
// frame is asked for but the stroke's own; the release wakes the panels once and the
// window refreshes once, in the first frame after it.
TEST_F(WindowFixture, DuringAStrokeOnlyTheCanvasFollowsAndThePanelsWakeOnceAfterTheRelease) {
  start();
  EditingState& s = frame->editing();
  s.setCurrentColor("#ff0000");
  frame->showNotice("hello", NoticeKind::Info);  // a refresh already due when the pen goes down
  auto* stage = frame->findChild<MainCanvas*>();
  const CanvasMapping m = stage->mapping();
  const auto cell = [&](int x, int y) {
    return QPoint(m.stageX(x) + m.pixelSize / 2, m.stageY(y) + m.pixelSize / 2);
  };
  int wakes = 0;
  const ScopedConnection counting = s.changed().connect([&] { ++wakes; });
  const std::int64_t before = frame->refreshes();
  const PixelsRef shownBefore = s.compositePixels();
  const auto frameThenEvents = [&] {
    clock.runFrame();
    QApplication::processEvents();
  };
  QTest::mousePress(stage->viewport(), Qt::LeftButton, {}, cell(1, 1));
  for (int x = 2; x < 5; ++x) {
    QTest::mouseMove(stage->viewport(), cell(x, 1));
    frameThenEvents();
  }
  ASSERT_TRUE(s.strokeInProgress());
  const PixelsRef during = s.compositePixels();
  EXPECT_NE(during, shownBefore) << "the canvas follows the stroke";
  EXPECT_EQ(rgbaHexAt(*during, static_cast<std::size_t>(s.editor().doc().width + 4)), "#ff0000");
  EXPECT_EQ(wakes, 0) << "no panel wakes while the pen is down";
  EXPECT_EQ(frame->refreshes(), before) << "the window waits";
  frameThenEvents();
  EXPECT_TRUE(clock.frames.empty()) << "the pen held still asks for no frame";

  QTest::mouseRelease(stage->viewport(), Qt::LeftButton, {}, cell(4, 1));
  EXPECT_FALSE(s.strokeInProgress());
  EXPECT_EQ(wakes, 1) << "the stroke's step wakes the panels once";
  std::vector<std::int64_t> refreshed;
  for (int i = 0; i < 4; ++i) {
    frameThenEvents();
    refreshed.push_back(frame->refreshes() - before);
  }
  EXPECT_EQ(refreshed, (std::vector<std::int64_t>{1, 1, 1, 1})) << "one refresh, in the first frame";
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(isTabDirty(frame->tabs().tabs[0]));
}

}  // namespace
}  // namespace dad
