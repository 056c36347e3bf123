// The PSD export from the menu over the real editing state: a document without parts
// goes straight to the save dialog with one frame and asks how the frames go in with
// several; one with parts asks for the frames and for explode or bake per part first,
// blocks what a bake holds, and writes what was chosen.
#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/core/model/editor.h"
#include "editor/formats/psd/psd_reader.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/ui/part_commands.h"
#include "editor/ui/part_list.h"
#include "editor/ui/part_list_row.h"
#include "editor/ui/psd_parts_dialog.h"
#include "editor/ui/scrim_dialog.h"
#include "editor/ui/segmented_control.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace psd_parts_dialog_test {

// Joins the key and its arguments with colons, so "dialog.psdExport.body" with "3" gives
// "dialog.psdExport.body:3". The tests find widgets and compare notices by these texts, which lets
// them check the arguments passed as well as the key.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

// Both ends are frame ids. A placement on a single frame passes the same id twice, as addPart does
// for its inner part.
Placement placing(const std::string& clipId, const std::string& from, const std::string& to) {
  Placement p;
  p.clipId = clipId;
  p.fromFrameId = from;
  p.toFrameId = to;
  return p;
}

// A one-layer part placing `inner` when given.
ClipP addPart(Document& doc, const std::string& id, const std::string& name, const std::string& pixels,
              const std::optional<std::string>& inner = std::nullopt) {
  // All ids derive from the part's id: "eye-part" gets the frame "eye-part-f", the pixel layer
  // "eye-part-px" and, with an inner part, the layer "eye-part-in". The export test matches the
  // layer names "Eye pixels" and "Inner", so changing them here breaks it.
  ClipP clip = test::addClip(doc, id, name, 2, 2);
  test::addFrames(*clip, {id + "-f"});
  test::addLayer(*clip, id + "-px", name + " pixels");
  test::putCel(*clip, id + "-px", id + "-f", test::rowPixels({pixels, ".."}));
  if (inner) test::addLayer(*clip, id + "-in", "Inner", LayerKind::Clip)->placement = placing(*inner, id + "-f", id + "-f");
  return clip;
}

// Eye > Glint > Spark and Hat beside them, the glint stored as baked; a background layer
// below, over `frames` frames.
Document partsDocument(int frames) {
  Document doc = test::emptyDocument(2, 2);
  for (int i = 1; i <= frames; ++i) test::addFrame(doc, "F" + std::to_string(i));
  test::addLayer(doc, "bg", "Background");
  test::putCel(doc, "bg", "F1", test::rowPixels({"11", "11"}));
  // The placements of the eye and the hat run from F1 to the last frame, so with one frame they
  // start and end on F1.
  const std::string last = "F" + std::to_string(frames);
  test::addLayer(doc, "eye", "Eye", LayerKind::Clip)->placement = placing("eye-part", "F1", last);
  test::addLayer(doc, "hat", "Hat", LayerKind::Clip)->placement = placing("hat-part", "F1", last);
  // Each outer part is added before the part it places. The placement holds just the inner part's
  // id, so glint-part need not exist yet when eye-part names it.
  addPart(doc, "eye-part", "Eye", "2.", "glint-part");
  addPart(doc, "glint-part", "Glint", ".3", "spark-part");
  addPart(doc, "spark-part", "Spark", "4.");
  addPart(doc, "hat-part", "Hat", "55");
  // The one stored mode. The other parts leave exportMode unset, which the dialog reads as
  // explode, so the rows start with both kinds.
  findClip(doc, "glint-part")->exportMode = "bake";
  return doc;
}

// The order of the members matters: io is built from the host's services, and commands from the
// editing state, io and the window. They are destroyed in reverse, so commands goes before what it
// refers to.
struct PsdExportTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(520, 560);
  test::FakeHost host;
  FileIo io{FileIoContext{host.services(), {}, {}, {}, {}}};
  std::vector<std::pair<std::string, bool>> notices;
  PartCommands commands{ui.s(), io, window.get(), keyArgs,
                        [this](const std::string& t, bool error) { notices.emplace_back(t, error); },
                        [](std::string_view) {}, [] { return std::optional<std::string>(); }};

  // Runs before the members are destroyed, so a dialog that a test leaves open is deleted while
  // the commands and the editing state still exist.
  void TearDown() override {
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
  }
  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  // The depth of the root editor's undo stack. Tests read it before and after an action to see how
  // many undo steps the action made.
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
  // Attaches a fresh editor each time, so a test can call it again for another document. The
  // export starts at once; anything that must be set on the editing state first, such as the
  // active frame, needs its own sequence, as in openFrames.
  void open(Document document) {
    s().attachEditor(std::make_shared<Editor>(std::move(document)), std::nullopt);
    startPsdExport(commands);
  }
  // Runs pending events first, so that the effects of a click or key are in before the list of
  // shown dialogs is read. Null means that none is shown; in, list, row and box pass that null on
  // to the caller.
  ScrimDialog* dialog() {
    QApplication::processEvents();
    auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? nullptr : shown.back();
  }
  // Searches inside the shown dialog and not the whole window. The default type matches a widget
  // of whatever class, which suits a check that nothing carries the name.
  template <class W = QWidget>
  W* in(const std::string& name) {
    ScrimDialog* d = dialog();
    return d ? test::findByName<W>(d, QString::fromStdString(name)) : nullptr;
  }
  PartList* list() { return dialog() ? dialog()->findChild<PartList*>() : nullptr; }
  PartListRow* row(const std::string& clipId) { return list() ? list()->rowFor(clipId) : nullptr; }
  // The checkbox sits in the row's trailing slot. The result is null when the row is missing or
  // that slot holds another kind of widget.
  QCheckBox* box(const std::string& clipId) {
    PartListRow* r = row(clipId);
    return r ? qobject_cast<QCheckBox*>(r->trailing()) : nullptr;
  }
  // Per row: "+" exploded, "-" baked, and "x" when blocked.
  std::string shown() {
    // The rows come in the fixed order eye, glint, spark, hat, each followed by a space. "+ - +x +
    // " means the eye explodes, the glint is baked, the spark is set to explode but blocked, and
    // the hat explodes. A missing box returns a message, which then shows up in the failed
    // comparison.
    std::string out;
    for (const char* id : {"eye-part", "glint-part", "spark-part", "hat-part"}) {
      QCheckBox* b = box(id);
      if (!b) return "no box for " + std::string(id);
      out += b->isChecked() ? "+" : "-";
      if (!b->isEnabled()) out += "x";
      out += " ";
    }
    return out;
  }
  // Reads the document and not the dialog, so it tells whether a choice has been stored. No value
  // stands for explode. The id must belong to a part of the document, since the result of findClip
  // is dereferenced.
  std::optional<std::string> modeOf(const std::string& clipId) { return findClip(doc(), clipId)->exportMode; }
};

// A trailing slash marks a record that has children, so "Eye/" is a group and "Hat" a plain layer.
// Only one level is listed; callers go deeper through children.
std::vector<std::string> names(const std::vector<PsdLayerRecord>& records) {
  std::vector<std::string> out;
  for (const PsdLayerRecord& r : records) out.push_back(r.name + (r.children ? "/" : ""));
  return out;
}

// Frames F1 to F`frames`, one layer drawn in F2 only; the second frame active when there is one.
Document plainDocument(int frames) {
  Document doc = test::emptyDocument(2, 2);
  doc.palette->colors.push_back(packRgba(200, 40, 7));
  for (int i = 1; i <= frames; ++i) test::addFrame(doc, "F" + std::to_string(i));
  test::addLayer(doc, "bg", "Background");
  // A single-frame document has no F2, so its cel goes into F1. With more frames, only F2 has
  // pixels, which lets a test tell from the composite which frame was written.
  test::putCel(doc, "bg", frames > 1 ? "F2" : "F1", test::rowPixels({"1.", ".."}));
  return doc;
}

TEST_F(PsdExportTest, ASingleFrameWithoutPartsIsWrittenAtOnce) {
  open(plainDocument(1));
  EXPECT_FALSE(dialog());
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().kind, "save");
  EXPECT_EQ(host.dialog().defaultPath, "untitled.psd");
  // Answering the save dialog is what lets the write happen; the bytes then appear in the host's
  // files under the chosen path, and the test parses them with the PSD reader.
  host.answer("/out/one.psd");
  const std::string& bytes = host.files["/out/one.psd"];
  auto psd = readPsd(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(psd) << psd.error();
  EXPECT_EQ(names(psd->children), (std::vector<std::string>{"Background"}));
  EXPECT_FALSE(psd->animations);
  EXPECT_TRUE(notices.empty());
}

struct PsdFramesPromptTest : PsdExportTest {
  // The active frame is set between attaching the editor and starting the export, because the
  // prompt names the current frame by its number. The document needs at least two frames for F2 to
  // exist.
  void openFrames(int frames) {
    s().attachEditor(std::make_shared<Editor>(plainDocument(frames)), std::nullopt);
    setActiveFrame(s().frameActions(), "F2");
    startPsdExport(commands);
  }
  // The order of findChildren follows the object tree, so the buttons are sorted by their y to get
  // them from top to bottom. A dialog must be shown, as the pointer is used unchecked.
  std::vector<QPushButton*> buttons() {
    std::vector<QPushButton*> out;
    for (QPushButton* b : dialog()->findChildren<QPushButton*>())
      if (b->isVisible()) out.push_back(b);
    std::sort(out.begin(), out.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return out;
  }
};

TEST_F(PsdFramesPromptTest, SeveralFramesWithoutPartsAskHowTheFramesGoIn) {
  openFrames(3);
  ASSERT_TRUE(dialog());
  EXPECT_TRUE(host.dialogs.empty()) << "nothing is asked of the file system yet";
  EXPECT_EQ(dialog()->box()->accessibleName(), "dialog.psdExport.title");
  bool bodyShown = false;
  // The count of frames is part of the text, and one matching label among all those in the dialog
  // is enough.
  for (QLabel* label : dialog()->findChildren<QLabel*>()) bodyShown |= label->text() == "dialog.psdExport.body:3";
  EXPECT_TRUE(bodyShown);

  const std::vector<QPushButton*> stacked = buttons();
  std::vector<std::string> labels;
  for (QPushButton* b : stacked) labels.push_back(b->accessibleName().toStdString());
  EXPECT_EQ(labels, (std::vector<std::string>{"dialog.psdExport.animation", "dialog.psdExport.current:2",
                                              "dialog.psdExport.allFrames", "dialog.common.cancel"}));
  // Stops the test here if the count is off, since the lines below index up to stacked[3] and the
  // comparison of labels above does not stop it.
  ASSERT_EQ(stacked.size(), 4u);
  for (QPushButton* b : stacked) EXPECT_EQ(b->x(), stacked[0]->x()) << "one above the other";
  EXPECT_TRUE(stacked[0]->property("class").toString().contains("btn-primary"));
  for (std::size_t i = 1; i < stacked.size(); ++i)
    EXPECT_FALSE(stacked[i]->property("class").toString().contains("btn-primary")) << i;
  EXPECT_EQ(QApplication::focusWidget(), stacked[3]) << "Cancel takes the focus";
}

TEST_F(PsdFramesPromptTest, EachChoiceWritesItsFrameMode) {
  struct Case {
    std::string button;
    std::vector<std::string> layers;
    bool animated;
  };
  // Animation and all frames both write three frames, but in different ways: the first keeps one
  // set of layers and adds animation data, the second makes a group per frame. The current frame
  // gives the layers alone.
  const Case cases[] = {
      {"dialog.psdExport.animation", {"Background"}, true},
      {"dialog.psdExport.current:2", {"Background"}, false},
      {"dialog.psdExport.allFrames", {"Frame 1/", "Frame 2/", "Frame 3/"}, false},
  };
  for (const Case& c : cases) {
    // The host is shared by all the cases, so its records are emptied to make sure that the one
    // dialog and the file belong to this case.
    host.dialogs.clear();
    host.files.clear();
    openFrames(3);
    ASSERT_TRUE(in<QPushButton>(c.button)) << c.button;
    // Counted after openFrames, which attaches a new editor with its own undo stack.
    const std::size_t before = steps();
    QTest::mouseClick(in<QPushButton>(c.button), Qt::LeftButton);
    EXPECT_FALSE(dialog()) << c.button;
    ASSERT_EQ(host.dialogs.size(), 1u) << c.button;
    EXPECT_EQ(host.dialog().defaultPath, "untitled.psd") << c.button;
    host.answer("/out/walk.psd");
    EXPECT_EQ(steps(), before) << c.button << ": the document is left as it was";
    const std::string& bytes = host.files["/out/walk.psd"];
    auto psd = readPsd(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(psd) << c.button << ": " << psd.error();
    EXPECT_EQ(names(psd->children), c.layers) << c.button;
    EXPECT_EQ(psd->animations.has_value(), c.animated) << c.button;
    if (c.animated) EXPECT_EQ(psd->animations->frames.size(), 3u) << c.button;
    ASSERT_TRUE(psd->merged) << c.button;
    // The fourth byte belongs to the first pixel, the top left one, which plainDocument paints in
    // F2 and leaves without a cel in F1 and F3.
    EXPECT_EQ(psd->merged->data[3], 255) << c.button << ": the composite is the active frame, drawn in F2 only";
  }
  // All frames as groups: only the active frame's group shows.
  const std::string& bytes = host.files["/out/walk.psd"];
  // Reads the file left by the last case, so all frames must stay at the end of the cases. With F2
  // active, the group at index 1 is the one shown.
  auto psd = readPsd(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(psd) << psd.error();
  EXPECT_TRUE(psd->children[0].hidden);
  EXPECT_FALSE(psd->children[1].hidden);
  EXPECT_TRUE(psd->children[2].hidden);
}

TEST_F(PsdFramesPromptTest, CancelEscapeAndAClickOutsideWriteNothing) {
  // Each closer looks up its target when called, because every round opens a new dialog. The point
  // (3, 3) lies near the corner of the scrim, away from the box in the middle.
  const std::function<void(PsdFramesPromptTest&)> closers[] = {
      [](PsdFramesPromptTest& t) { QTest::mouseClick(t.in<QPushButton>("dialog.common.cancel"), Qt::LeftButton); },
      [](PsdFramesPromptTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [](PsdFramesPromptTest& t) { QTest::mouseClick(t.dialog(), Qt::LeftButton, {}, QPoint(3, 3)); },
  };
  int i = 0;
  for (const auto& close : closers) {
    openFrames(2);
    ASSERT_TRUE(dialog()) << i;
    close(*this);
    EXPECT_FALSE(dialog()) << i;
    EXPECT_TRUE(host.dialogs.empty()) << i;
    EXPECT_TRUE(host.files.empty()) << i;
    ++i;
  }
}

TEST_F(PsdExportTest, RowsStartFromTheStoredModesAndABakeBlocksWhatItHolds) {
  open(partsDocument(2));
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "dialog.psdExport.title");
  EXPECT_TRUE(host.dialogs.empty()) << "nothing is asked of the file system yet";
  ASSERT_TRUE(list());
  EXPECT_EQ(list()->rows().size(), 4u);
  EXPECT_EQ(shown(), "+ - +x + ") << "the spark lies inside the baked glint";
  EXPECT_EQ(row("spark-part")->toolTip(), "dialog.psdParts.parentBaked");
  EXPECT_FALSE(row("spark-part")->isEnabled());
  EXPECT_EQ(box("eye-part")->toolTip(), "dialog.psdParts.explodeHint");

  QTest::mouseClick(box("eye-part"), Qt::LeftButton);
  // The glint and the spark keep their own marks and only gain the x, while the hat, which is not
  // inside the eye, stays free. That is why the second click brings back exactly the earlier
  // state.
  EXPECT_EQ(shown(), "- -x +x + ") << "baking the eye blocks everything inside it";
  QTest::mouseClick(box("eye-part"), Qt::LeftButton);
  EXPECT_EQ(shown(), "+ - +x + ");

  // Activating a row flips it too: Enter on the selected row, or a double-click.
  EXPECT_EQ(list()->selected(), "eye-part") << "the first row starts selected";
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(list()->selected(), "glint-part");
  QTest::keyClick(list(), Qt::Key_Return);
  EXPECT_EQ(shown(), "+ + + + ") << "the glint explodes and frees the spark";
  QTest::mouseDClick(row("hat-part"), Qt::LeftButton);
  EXPECT_EQ(shown(), "+ + + - ");

  // A blocked row does not flip.
  QTest::mouseClick(box("eye-part"), Qt::LeftButton);
  QTest::mouseDClick(row("spark-part"), Qt::LeftButton);
  EXPECT_EQ(shown(), "- +x +x - ");
  EXPECT_EQ(modeOf("eye-part"), std::nullopt) << "nothing is stored before the export";
}

TEST_F(PsdExportTest, TheFramesChoiceShowsOnlyWithSeveralFrames) {
  Document doc = partsDocument(3);
  open(std::move(doc));
  ASSERT_TRUE(dialog());
  auto* animation = in<Segment>("dialog.psdExport.animation");
  // No active frame is chosen here, so the label carries number 1, unlike the 2 in the prompt
  // tests.
  auto* current = in<Segment>("dialog.psdExport.current:1");
  auto* groups = in<Segment>("dialog.psdExport.allFrames");
  ASSERT_TRUE(animation && current && groups);
  EXPECT_TRUE(animation->isActive());
  EXPECT_FALSE(current->isActive());
  QTest::mouseClick(groups, Qt::LeftButton);
  EXPECT_TRUE(groups->isActive());
  EXPECT_FALSE(animation->isActive());
  // Removes the first dialog, so that the lookups below can only find the one for the single-frame
  // document.
  delete dialog();

  // With parts the dialog still opens for one frame, but without the choice of frames.
  open(partsDocument(1));
  ASSERT_TRUE(dialog());
  EXPECT_FALSE(in<Segment>("dialog.psdExport.animation"));
  EXPECT_FALSE(in("dialog.psdParts.frames"));
}

TEST_F(PsdExportTest, ExportKeepsTheChoicesAndWritesThemIntoTheFile) {
  open(partsDocument(2));
  ASSERT_TRUE(dialog());
  QTest::mouseClick(in<Segment>("dialog.psdExport.allFrames"), Qt::LeftButton);
  QTest::mouseClick(box("glint-part"), Qt::LeftButton);  // explode
  QTest::mouseClick(box("hat-part"), Qt::LeftButton);    // bake
  // Taken after the clicks, so the single step counted below comes from the export button and
  // covers both changed parts.
  const std::size_t before = steps();
  QTest::mouseClick(in<QPushButton>("dialog.psdParts.export"), Qt::LeftButton);
  EXPECT_FALSE(dialog());
  EXPECT_EQ(steps(), before + 1) << "the choices are one undo step";
  // Choosing explode clears the stored mode instead of writing a word for it.
  EXPECT_EQ(modeOf("glint-part"), std::nullopt);
  EXPECT_EQ(modeOf("hat-part"), "bake");

  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().defaultPath, "untitled.psd");
  host.answer("/out/face.psd");
  const std::string& bytes = host.files["/out/face.psd"];
  auto psd = readPsd(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(psd) << psd.error();
  EXPECT_EQ(names(psd->children), (std::vector<std::string>{"Frame 1/", "Frame 2/"}));
  const PsdLayerRecord& first = psd->children[0];
  EXPECT_FALSE(first.hidden) << "the active frame's group shows";
  EXPECT_TRUE(psd->children[1].hidden);
  // The baked hat is one plain layer, while the exploded eye is a group that holds its own pixels
  // and the part inside it.
  EXPECT_EQ(names(*first.children), (std::vector<std::string>{"Background", "Eye/", "Hat"}));
  const PsdLayerRecord& eye = (*first.children)[1];
  EXPECT_EQ(names(*eye.children), (std::vector<std::string>{"Eye pixels", "Inner/"}));
  EXPECT_EQ(names(*(*eye.children)[1].children), (std::vector<std::string>{"Glint pixels", "Inner/"}))
      << "the glint exploded, the spark inside it exploded by default";

  // A single undo must bring back both modes, the glint's bake and the hat's unset one.
  s().undo();
  EXPECT_EQ(modeOf("glint-part"), "bake");
  EXPECT_EQ(modeOf("hat-part"), std::nullopt);
}

TEST_F(PsdExportTest, CancelEscapeAndAClickOutsideCloseWithoutExporting) {
  const std::function<void(PsdExportTest&)> closers[] = {
      [](PsdExportTest& t) { QTest::mouseClick(t.in<QPushButton>("dialog.common.cancel"), Qt::LeftButton); },
      [](PsdExportTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [](PsdExportTest& t) { QTest::mouseClick(t.dialog(), Qt::LeftButton, {}, QPoint(3, 3)); },
  };
  int i = 0;
  for (const auto& close : closers) {
    open(partsDocument(2));
    ASSERT_TRUE(dialog()) << i;
    // Changes one choice first, so that closing has something to discard; the checks below show
    // that it reached neither the undo stack nor the document.
    QTest::mouseClick(box("hat-part"), Qt::LeftButton);
    const std::size_t before = steps();
    close(*this);
    EXPECT_FALSE(dialog()) << i;
    EXPECT_EQ(steps(), before) << i;
    EXPECT_EQ(modeOf("hat-part"), std::nullopt) << i;
    EXPECT_TRUE(host.dialogs.empty()) << i;
    ++i;
  }
}

TEST_F(PsdExportTest, PerFrameLayerOrdersAreWarnedAbout) {
  Document doc = partsDocument(2);
  // Gives the second frame an order of its own, the reverse of bg, eye, hat, while the first frame
  // keeps the document's order.
  doc.frames[1]->layerOrder = std::vector<std::string>{"hat", "eye", "bg"};
  open(std::move(doc));
  // Exactly one notice is expected, and false means that it is not shown as an error.
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"frameOrder.exportUnsupported", false}}));
  EXPECT_TRUE(dialog()) << "the export goes on";
}

// Runs the export through the real window and its menu. Texts here carry the prefix "en:" instead
// of coming from keyArgs.
struct PsdExportFrameTest : test::WindowFixture {};

TEST_F(PsdExportFrameTest, TheMenuEntryAsksAboutPartsOnlyWhenTheDocumentPlacesThem) {
  start();
  frame->menuActions().run("onExportPsd");
  ASSERT_EQ(shell.dialogs.size(), 1u) << "no parts: the save dialog at once";
  EXPECT_EQ(shell.dialog().kind, "save");
  // Ends the first export, so that the check for no save dialog further down speaks of the second
  // one.
  shell.cancel();

  EditingState& s = frame->editing();
  s.runOp({{"op", "drawPixels"},
           {"layerId", s.activeLayerId()},
           {"pixels", {{{"x", 0}, {"y", 0}, {"color", "#ff0000"}}}}});
  // Turns the active layer into a part, after which the same menu entry must open the parts dialog
  // before any save dialog.
  ASSERT_TRUE(makePart(s, {s.activeLayerId()}, "Eye"));
  settle();
  frame->menuActions().run("onExportPsd");
  settle();
  ASSERT_TRUE(test::named<QWidget>(frame.get(), "en:dialog.psdExport.title"));
  EXPECT_TRUE(shell.dialogs.empty());
  click("en:dialog.psdParts.export");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialog().defaultPath, "untitled.psd");
}

}  // namespace psd_parts_dialog_test
}  // namespace dad
