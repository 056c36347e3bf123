// The part dialogs and file commands over the real editing state: making a part,
// placing one with the parts that would contain themselves blocked, saving a part as a
// document and importing a document as a part.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/formats/document/document_file.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/ui/part_commands.h"
#include "editor/ui/part_list.h"
#include "editor/ui/part_list_row.h"
#include "editor/ui/scrim_dialog.h"
#include "tests/state/fake_host.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace part_dialogs_test {

// Runs the part commands against an editing state, with a fake host taking the place of file
// dialogs and files. A command opens a ScrimDialog or a host request, the test answers it, and the
// outcome is read from the document, the undo stack and the notices. Text is checked by key: this
// function joins a key and its arguments with colons, so a notice about the part walk reads
// "notice.partMade:walk". Helpers make parts through the same dialog a user would see, so they
// leave notices and undo steps behind.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

struct PartDialogsTest : ::testing::Test {
  test::UiFixture ui;
  std::unique_ptr<QWidget> window = test::shownWindow(480, 480);
  test::FakeHost host;
  // Members are built in the order they are declared: io takes its services from host, and
  // commands takes ui, io and window, so those have to stay above it.
  FileIo io{FileIoContext{host.services(), {}, {}, {}, {}}};
  std::vector<std::pair<std::string, bool>> notices;
  std::vector<std::string> opErrors;
  // What the commands are told about the part being edited, with no value meaning the document
  // itself. The lambda in commands reads it when called, so a test can change it between two
  // commands without really entering a part.
  std::optional<std::string> inside;
  PartCommands commands{ui.s(), io, window.get(), keyArgs,
                        [this](const std::string& t, bool error) { notices.emplace_back(t, error); },
                        [this](std::string_view m) { opErrors.emplace_back(m); }, [this] { return inside; }};

  // Runs before the fixture's members are destroyed, so a dialog left open by a failed assertion
  // goes while its window and commands still exist.
  void TearDown() override {
    for (ScrimDialog* d : ScrimDialog::shownDialogs()) delete d;
  }
  EditingState& s() { return ui.s(); }
  const Document& doc() { return s().editor().doc(); }
  std::size_t steps() { return s().rootEditor().undoStack().size(); }
  // Handles pending events first, so an opening or closing that is still queued shows in the list.
  // Gives the last dialog in that list, or null when none is shown.
  ScrimDialog* dialog() {
    QApplication::processEvents();
    auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? nullptr : shown.back();
  }
  // Searches the last shown dialog by name and widget type, and gives null when no dialog is open.
  template <class W = QWidget>
  W* in(const std::string& name) {
    ScrimDialog* d = dialog();
    return d ? test::findByName<W>(d, QString::fromStdString(name)) : nullptr;
  }
  // Relies on addLayer making the new layer active, since that is where the id comes from. The
  // single pixel gives the layer some content.
  std::string drawnLayer(const std::string& name) {
    addLayer(s().layerActions());
    const std::string id = s().activeLayerId();
    s().runOp({{"op", "renameLayer"}, {"layerId", id}, {"name", name}});
    s().runOp({{"op", "drawPixels"}, {"layerId", id}, {"pixels", {{{"x", 1}, {"y", 1}, {"color", "#ff0000"}}}}});
    return id;
  }
  // A part made of the layers at once, through the dialog's default.
  std::string madePart(const std::vector<std::string>& layerIds, const std::string& name) {
    openMakePart(commands, layerIds);
    in<QLineEdit>("part.makeAria")->setText(QString::fromStdString(name));
    QTest::mouseClick(in<QPushButton>("part.makeConfirm"), Qt::LeftButton);
    // Confirming leaves the new placement layer active, so its clipId leads to the part just made.
    // Nothing is checked for null on the way, so the layers passed in must be ones a part can be
    // made of.
    return findClip(doc(), findLayer(doc(), s().activeLayerId())->placement->clipId)->id;
  }
};

TEST_F(PartDialogsTest, MakingAPartNamesItAsksForANameAndIsOneStep) {
  openMakePart(commands, {});
  EXPECT_FALSE(dialog()) << "nothing to make a part of";

  const std::string hero = drawnLayer("Hero");
  openMakePart(commands, {hero});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "part.makeTitle");
  auto* field = in<QLineEdit>("part.makeAria");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "Hero");
  EXPECT_TRUE(field->hasFocus());
  // The suggested name is fully selected, so typing replaces it at once.
  EXPECT_EQ(field->selectedText(), "Hero");
  bool bodyShown = false;
  // The label is found by its text, which holds the key and the two arguments "1" and "1".
  for (QLabel* label : dialog()->findChildren<QLabel*>()) bodyShown |= label->text() == "part.makeBody:1:1";
  EXPECT_TRUE(bodyShown);

  auto* confirm = in<QPushButton>("part.makeConfirm");
  field->clear();
  // Spaces alone count as blank. The button and the Enter key are checked separately because
  // either one can confirm.
  QTest::keyClicks(field, "   ");
  EXPECT_FALSE(confirm->isEnabled());
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(dialog()) << "Enter does nothing while the name is blank";

  const std::size_t before = steps();
  // The spaces around the name are trimmed: "  walk " is stored as "walk", and the notice shows
  // the trimmed form too.
  field->setText("  walk ");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(dialog());
  ASSERT_EQ(doc().clips.size(), 1u);
  EXPECT_EQ(doc().clips[0]->name, "walk");
  // Creating the part and putting its placement layer in the document must be undone together, so
  // they add one step.
  EXPECT_EQ(steps(), before + 1);
  const LayerP active = findLayer(doc(), s().activeLayerId());
  ASSERT_TRUE(active && active->placement);
  EXPECT_EQ(active->placement->clipId, doc().clips[0]->id);
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"notice.partMade:walk", false}}));

  // The next part from a layer of the same name is told apart.
  const std::string again = drawnLayer("walk");
  openMakePart(commands, {again});
  EXPECT_EQ(in<QLineEdit>("part.makeAria")->text(), "walk 2");
  QTest::mouseClick(in<QPushButton>("dialog.common.cancel"), Qt::LeftButton);
  EXPECT_FALSE(dialog());
  EXPECT_EQ(doc().clips.size(), 1u);
}

TEST_F(PartDialogsTest, PlacingBlocksThePartsThatWouldContainTheCurrentOne) {
  const std::string inner = madePart({drawnLayer("a")}, "inner");
  const std::string innerLayer = s().activeLayerId();
  // The outer part is made from the layer that places the inner one, so outer contains inner.
  // Placing outer inside inner would then give the loop inner, outer, inner, and placing inner
  // inside itself the shorter loop inner, inner.
  const std::string outer = madePart({innerLayer}, "outer");

  // Inside the inner part, both it and the part holding it are blocked: nothing
  // starts selected and confirming is off.
  inside = inner;
  openPlacePart(commands);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "part.placeTitle");
  auto* list = dialog()->findChild<PartList*>();
  ASSERT_TRUE(list);
  for (const std::string& id : {inner, outer}) {
    PartListRow* row = list->rowFor(id);
    ASSERT_TRUE(row) << id;
    EXPECT_FALSE(row->isEnabled()) << id;
    EXPECT_EQ(row->toolTip(), "part.placeCycle") << id;
  }
  EXPECT_FALSE(list->selected());
  EXPECT_FALSE(in<QPushButton>("part.placeConfirm")->isEnabled());
  QTest::mouseClick(in<QPushButton>("dialog.common.cancel"), Qt::LeftButton);
  EXPECT_FALSE(dialog());

  inside.reset();
  const std::string free = madePart({drawnLayer("b")}, "free");
  // The madePart calls went through the dialog and added their own notices. Clearing them leaves
  // the list to the placing below.
  notices.clear();
  inside = inner;
  openPlacePart(commands);
  list = dialog()->findChild<PartList*>();
  EXPECT_EQ(list->selected(), free) << "the first row that can be chosen";
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(list->selected(), free) << "blocked rows are stepped over";

  const std::size_t before = steps();
  // Return on the list confirms the selected row without going through the confirm button.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(dialog());
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(findLayer(doc(), s().activeLayerId())->placement->clipId, free);
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"notice.partPlaced:free", false}}));
}

TEST_F(PartDialogsTest, SavesAPartAsADocumentOfItsOwn) {
  const std::string walk = madePart({drawnLayer("Hero")}, "walk/run");
  notices.clear();
  exportPlacedPartQuv(commands, s().activeLayerId());
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialog().kind, "save");
  // A slash would split the path, so the suggested file name has an underscore in its place:
  // walk/run becomes walk_run.quv. The notice further down keeps the part's real name.
  EXPECT_EQ(host.dialog().defaultPath, "walk_run.quv");
  // The host holds the request until it is answered, and the file is written during the answer, so
  // it can be looked up right after.
  host.answer("/out/walk.quv");
  ASSERT_TRUE(host.files.count("/out/walk.quv"));
  DocumentRead read = readDocumentText(host.files["/out/walk.quv"]);
  const Document* saved = readDocumentResult(read);
  ASSERT_TRUE(saved);
  // The saved document has the part's own layers, not the single layer that places the part.
  EXPECT_EQ(saved->layers.size(), findClip(doc(), walk)->layers.size());
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"notice.partExportedQuv:walk/run", false}}));

  // This command takes the part's id, where exportPlacedPartQuv above takes the id of a layer that
  // places it.
  exportPartQuv(commands, walk);
  host.cancel();
  EXPECT_EQ(notices.size(), 1u) << "a cancelled dialog says nothing";
}

TEST_F(PartDialogsTest, ImportsADocumentAsAPartOrSaysWhyNot) {
  Document source = createDocument(3, 3);
  host.files["/in/hero.quv"] = documentFileText(source);
  host.files["/in/bad.quv"] = "{ not a document";

  importPartFromFile(commands);
  host.cancel();
  EXPECT_TRUE(notices.empty());

  importPartFromFile(commands);
  host.answer("/in/bad.quv");
  // The true marks the notice as an error. A file that can't be read leaves the document without a
  // new part.
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"notice.partImportUnreadable", true}}));
  EXPECT_TRUE(doc().clips.empty());

  notices.clear();
  const std::size_t before = steps();
  importPartFromFile(commands);
  host.answer("/in/hero.quv");
  ASSERT_EQ(doc().clips.size(), 1u);
  // The part is named after the file without folder and extension: /in/hero.quv gives hero.
  EXPECT_EQ(doc().clips[0]->name, "hero");
  // Adding the part and placing it on a layer count as one undo step.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(findLayer(doc(), s().activeLayerId())->placement->clipId, doc().clips[0]->id);
  EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{"notice.partImported:hero", false}}));
}

TEST_F(PartDialogsTest, AFullPaletteAsksBeforeTakingTheNearestColours) {
  // Ten colours of its own, one pixel each.
  Document source = createDocument(10, 1);
  Pixels row;
  for (int i = 1; i <= 10; ++i) {
    // The size before the push is the index the new colour is about to get, so the index has to be
    // stored before the colour is appended. Swapping the two lines would make every pixel point
    // one entry too far.
    row.push_back(static_cast<std::uint8_t>(source.palette->colors.size()));
    source.palette->colors.push_back(packRgba(200, 10 * i, 7));
  }
  ensureCel(source, source.layers[0]->id, source.frames[0]->id)->pixels = std::make_shared<Pixels>(row);
  host.files["/in/many.quv"] = documentFileText(source);
  // The palette is filled by hand up to 251 entries, with the current size as the blue value so
  // the filler colours differ from one another. A pixel is a one-byte index, which allows 256
  // entries: of the ten incoming colours five fit and five do not, in line with the 5 in the
  // dialog's text.
  auto& colors = s().editor().doc().palette->colors;
  while (colors.size() < 251) colors.push_back(packRgba(1, 1, static_cast<int>(colors.size())));
  // The loop above changed the palette without an op, so the editing state has to be refreshed by
  // hand before the import looks at it.
  s().refreshWithRepair();

  importPartFromFile(commands);
  host.answer("/in/many.quv");
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "dialog.partImportFull.title");
  QTest::mouseClick(in<QPushButton>("dialog.common.cancel"), Qt::LeftButton);
  EXPECT_FALSE(dialog());
  // The question comes before anything is added, so cancelling leaves no part behind.
  EXPECT_TRUE(doc().clips.empty());

  importPartFromFile(commands);
  host.answer("/in/many.quv");
  bool bodyShown = false;
  for (QLabel* label : dialog()->findChildren<QLabel*>()) bodyShown |= label->text() == "dialog.partImportFull.body:5";
  EXPECT_TRUE(bodyShown);
  QTest::mouseClick(in<QPushButton>("dialog.partImportFull.nearest"), Qt::LeftButton);
  EXPECT_FALSE(dialog());
  ASSERT_EQ(doc().clips.size(), 1u);
  EXPECT_EQ(notices.back(), (std::pair<std::string, bool>{"notice.partImported:many", false}));
}

}  // namespace part_dialogs_test
}  // namespace dad
