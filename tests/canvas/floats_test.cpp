// The frame's floating windows, dropped files, paths handed over at start, the
// transform bar and the tool keys, driven through real widgets.
#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "editor/canvas/floating_layer.h"
#include "editor/canvas/preview_float.h"
#include "editor/canvas/reference_float.h"
#include "editor/ops/op_result.h"
#include "editor/state/editing_state.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/canvas/reference_images.h"
#include "editor/state/window/tool_keys.h"
#include "editor/ui/transform_bar.h"
#include "tests/ui/window_fixture.h"

namespace dad::test {
namespace {

// Every helper below works on `frame`, so a test first calls start() or, when the host should hand
// over paths, startWithPending(). Files exist as entries in shell.files, keyed by path, and must
// be put there before a drop or a start names them.
struct FloatsFixture : WindowFixture {
  // Answering the request empties the list, so a test fills it before it calls startWithPending().
  std::vector<std::string> handedOver;  // what take_pending_open_files answers
  int takes = 0;

  // The frame over the fixture's shell, whose host also hands over start-up paths.
  void startWithPending() {
    HostServices host = services();
    // The shell's invoke is copied out before host.invoke is replaced, and the lambda captures
    // that copy by value. Calling host.invoke from inside the lambda would lead back into the
    // wrapper, and a reference to `inner` would dangle once this method returns.
    auto inner = host.invoke;
    host.invoke = [this, inner](std::string_view name, const Json& args) {
      if (name == "take_pending_open_files") {
        ++takes;
        Json paths = Json::array();
        for (const auto& p : handedOver) paths.push_back(p);
        // A second request would be answered with an empty array and open no tab, so `takes` is
        // what gives a repeated request away.
        handedOver.clear();
        return CommandReply::success(paths);
      }
      return inner(name, args);
    };
    // The store is built on the wrapped host and before the window, because AppWindow is handed a
    // reference to *settings.
    settings = std::make_unique<SettingsStore>(SettingsStoreContext{host, local, clock.scheduler(), settingsFile()});
    frame = std::make_unique<AppWindow>(AppWindowArgs{host, *settings, local, clock.scheduler(), fakeLanguage,
                                                            "Linux", [this] { ++destroyed; }, {}, {}, {}, {}});
    frame->resize(900, 600);
    frame->show();
    settle();
  }

  // The width doubles as a mark: tests give each document a different one and read doc().width to
  // learn which tab is active. The height stays at 2.
  void putShellDocument(const std::string& p, int width) {
    shell.files[p] = documentFileText(createDocument(width, 2));
  }

  // Plays both halves of a drag, the enter and then the drop, and sends them to the frame rather
  // than to the stage. Its own expectations run on each call, so every test that drops files also
  // checks that the drag is accepted and the cue appears.
  void drop(const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    mime.setUrls(urls);
    const QPointF at(300, 300);
    QWidget* stage = frame->findChild<QAbstractScrollArea*>("stage")->viewport();
    // Sampled before the enter event, since the cue is recognised by this one pixel changing
    // colour.
    const QColor before = stage->grab().toImage().pixelColor(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(frame->property("fileDragging").toBool());
    EXPECT_NE(stage->grab().toImage().pixelColor(20, 20), before);  // the drop cue
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &dropped);
    settle();
  }

  // Gives null when the frame has no such window, which tests use to show that a window has gone
  // or never opened.
  template <class W>
  W* window(const std::string& name) {
    return named<W>(frame.get(), name);
  }

  // A full click at a point in the target's own coordinates. The release reports no held buttons,
  // because Qt's button state on a release already leaves out the button that went up.
  void press(QWidget* target, QPoint at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(target, &up);
    settle();
  }

  // Sends one half of a keystroke, so a test decides itself what happens between press and
  // release. The event goes straight to the target, or to the frame when none is given, whatever
  // has the focus.
  void key(Qt::Key k, const QString& text, QEvent::Type type, QWidget* target = nullptr) {
    QKeyEvent event(type, k, Qt::NoModifier, text);
    QApplication::sendEvent(target ? target : frame.get(), &event);
  }
};

TEST_F(FloatsFixture, DroppedDocumentsOpenAsTabsAndTheFirstPictureIsImported) {
  start();
  putShellDocument("/drop/a.quv", 5);
  putShellDocument("/drop/c.fenru", 6);
  // Has a document's extension but does not parse, so it reaches the loader and fails there. It
  // stands between two good files to show that the failure does not end the run.
  shell.files["/drop/broken.quv"] = "not json";
  drop({"/drop/a.quv", "/drop/broken.quv", "/drop/notes.txt", "/drop/c.fenru"});
  // Four paths give two new tabs: neither the broken file nor notes.txt leaves an empty one
  // behind.
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "a.quv", "c.fenru"}));
  // Width 6 belongs to c.fenru, so the last document that opened is the active one.
  EXPECT_EQ(frame->editing().editor().doc().width, 6);
  EXPECT_FALSE(frame->property("fileDragging").toBool());
  // The unreadable one is reported, the others still open.
  EXPECT_EQ(frame->notices().current()->text, "en:notice.fileLoadFailed");
  // Dropping an open document again activates its tab instead of a second one.
  drop({"/drop/a.quv"});
  EXPECT_EQ(titles().size(), 3u);
  // Width 5 is a.quv again, so the tab was switched and not merely left alone.
  EXPECT_EQ(frame->editing().editor().doc().width, 5);
}

TEST_F(FloatsFixture, ADroppedPictureBecomesThePendingImport) {
  start();
  // A 1 x 1 PNG.
  const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                               0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                               0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
                               0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed explicitly because the PNG contains zero bytes, and a string built from
  // the pointer alone would end at the first of them.
  shell.files["/drop/ref.png"] = std::string(reinterpret_cast<const char*>(png), sizeof png);
  drop({"/drop/x.txt", "/drop/ref.png"});
  ASSERT_TRUE(frame->io().pendingImport);
  EXPECT_EQ(frame->io().pendingImport->name, "ref");
  // The picture waits as an import and opens no tab of its own, so the start tab is still the only
  // one.
  EXPECT_EQ(titles().size(), 1u);
}

// They follow the start's blank tab, the last one active; a missing one is skipped.
TEST_F(FloatsFixture, PathsHandedOverAtStartOpenAfterTheStartTab) {
  putShellDocument("/cli/one.quv", 7);
  putShellDocument("/cli/two.quv", 9);
  handedOver = {"/cli/one.quv", "/cli/missing.quv", "/cli/two.quv"};
  startWithPending();
  EXPECT_EQ(titles(), (std::vector<std::string>{"untitled-1", "one.quv", "two.quv"}));
  // Index 0 is the start's blank tab, so the handed-over paths begin at 1. The missing path leaves
  // no gap between the two that open.
  EXPECT_EQ(frame->tabs().tabs[1].filePath, "/cli/one.quv");
  EXPECT_EQ(frame->tabs().activeTabId, frame->tabs().tabs[2].id);
  EXPECT_EQ(frame->editing().editor().doc().width, 9);
  // The host's list is asked for once, at start only.
  settings->setSetting("ui.language", "ja");
  settle();
  // By now handedOver is empty, so a repeated request would not change the tabs; the counter would
  // show it as 2.
  EXPECT_EQ(takes, 1);
}

TEST_F(FloatsFixture, SavedWindowsComeBackWhenTheDocumentOpensOnce) {
  start();
  Json file = Json::parse(documentFileText(createDocument(8, 8)));
  // The first window is saved far to the right, at x 9000, to see it brought back within the
  // frame's width. The second names terrain 3, which a freshly created document does not have, so
  // it must not come back.
  file["floats"] = Json::array({{{"kind", "doc"}, {"x", 9000}, {"y", 30}, {"zoom", 4}, {"frameIdx", 0}},
                                {{"kind", "terrain"}, {"x", 0}, {"y", 0}, {"zoom", 1}, {"terrain", 3}}});
  shell.files["/drop/saved.quv"] = file.dump();
  drop({"/drop/saved.quv"});
  ASSERT_EQ(frame->floats().records().size(), 1u);  // the terrain it names is gone
  const FloatWindow& f = frame->floats().records()[0];
  EXPECT_EQ(f.tabId, frame->tabs().activeTabId);
  EXPECT_LE(f.x, frame->width());
  EXPECT_TRUE(window<PreviewFloat>("en:float.windowAria(saved.quv)"));
  drop({"/drop/saved.quv"});  // already open: no second copy
  EXPECT_EQ(frame->floats().records().size(), 1u);
}

TEST_F(FloatsFixture, AgentsPlaceAndReadTheReferenceOfTheActiveTab) {
  start();
  // 2 x 2 pixels of 4 bytes make the 16 bytes, all 0xff: opaque white.
  FloatImage image{2, 2, std::vector<std::uint8_t>(16, 0xff)};
  const Json placed = frame->editing().bridgeHost().setReference({{"png", encodePngBase64(image)}, {"name", "rough"}});
  EXPECT_EQ(placed["imageWidth"], 2);
  settle();
  // Asserted in two steps because the name is read through both: first that there is a context,
  // then that it carries a reference.
  ASSERT_TRUE(frame->describeContext());
  ASSERT_TRUE(frame->describeContext()->reference);
  EXPECT_EQ(frame->describeContext()->reference->name, "rough");
  EXPECT_TRUE(frame->editing().bridgeHost().getReference(64));
  // Laid under the canvas, it shows no window.
  EXPECT_EQ(window<ReferenceFloat>("en:float.refWindowAria(rough)"), nullptr);
}

TEST_F(FloatsFixture, APreviewShowsTheDocumentAndZoomsInsideAFixedBox) {
  start();
  FloatList& floats = frame->floats();
  // The last argument is the zoom, 8, which also becomes the default that "Reset Zoom" names
  // further down.
  const std::string id = floats.addFloat(docFloatAt(frame->tabs().activeTabId, 10, 10, 8));
  settle();
  auto* preview = window<PreviewFloat>("en:float.windowAria(untitled-1)");
  ASSERT_TRUE(preview);
  auto* picture = preview->findChild<QWidget*>("previewPicture");
  EXPECT_EQ(picture->size(), QSize(256, 256));  // 32 x 32 at zoom 8
  EXPECT_EQ(named<QLabel>(preview, "en:float.zoomCtl")->text(), "800%");
  // Zooming in keeps the box and makes the picture pannable.
  click("en:float.zoomIn");
  // One click adds one to the zoom. At 9 the document would need 32 * 9 = 288 pixels, more than
  // the 256 of the box, and that excess is what can be panned.
  EXPECT_DOUBLE_EQ(floats.find(id)->zoom, 9);
  EXPECT_EQ(picture->size(), QSize(256, 256));
  EXPECT_TRUE(preview->size().isValid());
  EXPECT_TRUE(preview->size().width() >= 256);
  // "Reset Zoom" names the default and is off only at it.
  auto items = preview->menuItems();
  ASSERT_GT(items.size(), 2u);
  EXPECT_EQ(items[1].label, "en:float.zoomReset(8)");
  EXPECT_FALSE(items[1].disabled);
  // Run from the list fetched at zoom 9. The check afterwards asks menuItems() again, because an
  // item's disabled flag belongs to the list it was fetched with.
  items[1].onSelect();
  settle();
  EXPECT_TRUE(preview->menuItems()[1].disabled);
  // One frame: no frame control, so nothing plays.
  EXPECT_EQ(named<QToolButton>(preview, "en:float.play"), nullptr);
  EXPECT_FALSE(preview->playing());
  // Mirroring shows the reset button with its description.
  click("en:float.flipH");
  EXPECT_TRUE(floats.find(id)->flipH);
  auto* reset = named<QToolButton>(preview, "en:float.orientResetAria");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->toolTip(), "en:float.orientResetHint(en:float.orientFlipH)");
  click("en:float.closeAria");
  // Closing must remove the record as well as the widget; a record left behind could bring the
  // window back.
  EXPECT_EQ(floats.find(id), nullptr);
  EXPECT_EQ(window<PreviewFloat>("en:float.windowAria(untitled-1)"), nullptr);
}

TEST_F(FloatsFixture, PlaybackStepsFramesAndSyncStopsIt) {
  start();
  EditingState& editing = frame->editing();
  // Two frames added to the one a new document has make the "1/3" expected below.
  editing.runOp({{"op", "addFrame"}});
  editing.runOp({{"op", "addFrame"}});
  settle();
  DocFloatSpec spec = docFloatAt(frame->tabs().activeTabId, 0, 0, 2);
  // Autoplay lets the window run without a click, and sync is turned off because a window that
  // follows the canvas does not play by itself.
  spec.autoplay = true;
  spec.sync = false;
  const std::string id = frame->floats().addFloat(spec);
  settle();
  auto* preview = window<PreviewFloat>("en:float.windowAria(untitled-1)");
  ASSERT_TRUE(preview);
  ASSERT_TRUE(preview->playing());
  EXPECT_EQ(named<QLabel>(preview, "en:float.frameCtl")->text(), "1/3");
  clock.advance(100);
  settle();
  // 100 ms moves playback by one frame. The record counts from 0 and the label from 1, so index 1
  // reads "2/3".
  EXPECT_EQ(frame->floats().find(id)->frameIdx, 1);
  EXPECT_EQ(named<QLabel>(preview, "en:float.frameCtl")->text(), "2/3");
  click("en:float.sync");  // follows the canvas now
  EXPECT_FALSE(preview->playing());
  // Read after the click rather than assumed to be 1, since following the canvas may itself change
  // the frame. What matters is that 500 ms more leave it alone.
  const int frame1 = frame->floats().find(id)->frameIdx;
  clock.advance(500);
  settle();
  EXPECT_EQ(frame->floats().find(id)->frameIdx, frame1);
  EXPECT_EQ(named<QToolButton>(preview, "en:float.play"), nullptr);
}

TEST_F(FloatsFixture, WindowsLimitedToTheirTabHideWhileAnotherIsActive) {
  start();
  const std::string first = frame->tabs().activeTabId;
  DocFloatSpec spec = docFloatAt(first, 0, 0, 2);
  spec.tabOnly = true;
  frame->floats().addFloat(spec);
  frame->floats().addFloat(docFloatAt(first, 50, 50, 2));  // on all tabs
  settle();
  auto previews = frame->findChildren<PreviewFloat*>();
  ASSERT_EQ(previews.size(), 2);
  newTab(frame->tabs());
  settle();
  int shown = 0;
  // findChildren returns hidden widgets too, so visibility has to be counted: both windows may
  // still exist, but just the one for all tabs is on screen.
  for (auto* p : frame->findChildren<PreviewFloat*>()) shown += p->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  // Closing the tab takes its windows along.
  requestCloseTab(frame->tabs(), first);
  settle();
  // Both records go, including the window shown on all tabs, because both belong to the closed
  // tab.
  EXPECT_TRUE(frame->floats().records().empty());
}

TEST_F(FloatsFixture, TheEyedropperPicksFromAReferenceWindow) {
  start();
  auto image = std::make_shared<FloatImage>();
  image->width = 2;
  image->height = 1;
  image->rgba = {0x12, 0x34, 0x56, 0x80, 0, 0, 0, 0};  // half transparent, then clear
  const std::string id = frame->floats().addImageFloat(frame->tabs().activeTabId, "ref", image, 20, 20, 8);
  frame->editing().setCurrentTool(ToolId::Eyedropper);
  settle();
  auto* reference = window<ReferenceFloat>("en:float.refWindowAria(ref)");
  ASSERT_TRUE(reference);
  auto* picture = reference->findChild<QWidget*>("referencePicture");
  // 2 x 1 pixels at zoom 8.
  EXPECT_EQ(picture->size(), QSize(16, 8));
  EXPECT_EQ(reference->width(), 18);  // the picture plus the border
  // 12 / 8 is 1, the second pixel, whose alpha is 0. It must not yield a colour.
  press(picture, {12, 4});             // the clear pixel
  EXPECT_NE(frame->editing().currentColor(), "#123456");
  // 4 / 8 is 0, the first pixel. Its alpha of 0x80 is dropped: the colour picked is the plain
  // "#123456".
  press(picture, {4, 4});
  EXPECT_EQ(frame->editing().currentColor(), "#123456");
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Pen);
  // Laid under the canvas, the window goes and the placement fits the canvas.
  auto items = reference->menuItems();
  // Found by its label, so the test does not depend on the item's place in the menu.
  const auto place = std::find_if(items.begin(), items.end(), [](const ContextMenuItem& i) {
    return i.label == "en:float.placeUnderlay";
  });
  ASSERT_NE(place, items.end());
  place->onSelect();
  settle();
  ASSERT_TRUE(frame->floats().find(id)->placed);
  // The height alone would allow 32 / 1 = 32, but the smaller factor wins so that the whole
  // picture fits. At 16 it is 32 wide and 16 high, which leaves 16 rows to share above and below.
  EXPECT_DOUBLE_EQ(frame->floats().find(id)->placed->scale, 16);  // 32 / 2
  EXPECT_DOUBLE_EQ(frame->floats().find(id)->placed->y, 8);       // (32 - 16) / 2
  EXPECT_FALSE(reference->isVisible());
}

TEST_F(FloatsFixture, TheTransformBarRunsWhileATransformIsOpen) {
  start();
  EditingState& editing = frame->editing();
  // Gives the transform a pixel to take hold of; the same pixel later serves the mesh and the last
  // free transform.
  editing.runOp({{"op", "drawPixels"},
                 {"layerId", editing.activeLayerId()},
                 {"pixels", Json::array({{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}})}});
  frame->switchTool(ToolId::Transform);
  settle();
  ASSERT_TRUE(editing.transform());
  TransformBar* bar = frame->transformBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->mode(), "en:bar.modeFreeTransform");
  EXPECT_TRUE(named<QLabel>(bar, "W"));
  click("en:dialog.common.cancel");
  EXPECT_FALSE(editing.transform());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(editing.currentTool(), ToolId::Pen);
  // A mesh over one pixel cannot be applied: the error shows and the session stays.
  frame->switchTool(ToolId::Mesh);
  settle();
  EXPECT_EQ(bar->mode(), "en:bar.modeMesh");
  click("en:dialog.common.apply");
  ASSERT_TRUE(editing.transform());
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->kind, NoticeKind::Error);
  // The tool stays with the open session, while a cancel or a successful apply hands back to the
  // pen.
  EXPECT_EQ(editing.currentTool(), ToolId::Mesh);
  frame->switchTool(ToolId::Transform);  // switching warp tools starts the new kind
  settle();
  EXPECT_EQ(bar->mode(), "en:bar.modeFreeTransform");
  // The single pixel that the mesh could not take is enough for a free transform, so this apply
  // closes the session.
  click("en:dialog.common.apply");
  EXPECT_FALSE(editing.transform());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(editing.currentTool(), ToolId::Pen);
}

TEST_F(FloatsFixture, ToolKeysReachTheToolsButNotTextFields) {
  start();
  key(Qt::Key_E, "e", QEvent::KeyPress);
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Eraser);
  // The test clock is not advanced between press and release, which makes this a tap and not a
  // hold.
  key(Qt::Key_E, "e", QEvent::KeyRelease);  // a quick tap keeps it
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Eraser);
  key(Qt::Key_F, "f", QEvent::KeyPress);
  key(Qt::Key_F, "f", QEvent::KeyRelease);
  // The release in between makes this a new press rather than a key still held. The expected tool,
  // Gradient, is the result of two taps.
  key(Qt::Key_F, "f", QEvent::KeyPress);
  key(Qt::Key_F, "f", QEvent::KeyRelease);
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Gradient);
  // The field is a child of the frame but lives on the stack. That works because it is destroyed
  // first, when the test body ends, and a dying QWidget takes itself off its parent's list.
  QLineEdit field(frame.get());
  field.show();
  field.setFocus();
  // Sent to the field itself, as typing would be. Gradient, left by the F taps, must survive.
  key(Qt::Key_B, "b", QEvent::KeyPress, &field);
  EXPECT_EQ(frame->editing().currentTool(), ToolId::Gradient);
}

}  // namespace
}  // namespace dad::test
