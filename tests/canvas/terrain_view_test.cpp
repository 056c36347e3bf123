// The terrain dialog and the terrain view window driven through real widgets: the form
// and its warnings, the view's tools and strokes (one op and one undo step each), its
// footer and menu actions, the remembered joining choice and agents' edits showing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/canvas/terrain_view_window.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/editing_state.h"
#include "editor/ui/scrim_dialog.h"
#include "tests/ui/window_fixture.h"

namespace dad::test {
namespace {

struct TerrainFixture : WindowFixture {
  EditingState& editing() { return frame->editing(); }
  std::size_t steps() { return editing().rootEditor().undoStack().size(); }
  const Document& doc() { return editing().editor().doc(); }
  const Terrain& terrain() { return doc().terrains.at(0); }

  // A 4 x 3 grid of 4 px tiles on the active layer, which holds one pixel of its block.
  // A pixel on the active layer at the active frame.
  void drawPixel(int x, int y) {
    const OpResult drawn = editing().runOp({{"op", "drawPixels"}, {"layerId", editing().activeLayerId()},
                                            {"frameId", editing().activeFrameId()},
                                            {"pixels", {{{"x", x}, {"y", y}, {"color", "#ff0000"}}}}});
    ASSERT_TRUE(drawn.ok) << drawn.error;
  }
  void addGrass() {
    const std::string layer = editing().activeLayerId();
    drawPixel(1, 1);
    const OpResult added = editing().runOp({{"op", "addTerrain"}, {"name", "Grass"}, {"tile", 4}, {"baseLayerId", layer},
                                            {"baseX", 0}, {"baseY", 0}, {"cols", 4}, {"rows", 3}});
    ASSERT_TRUE(added.ok) << added.error;
    settle();
  }

  ScrimDialog* dialog() {
    const auto shown = ScrimDialog::shownDialogs();
    return shown.empty() ? nullptr : shown.back();
  }

  // The view of the first terrain, opened from the dialog's list.
  TerrainViewWindow* openView() {
    frame->menuActions().run("onOpenTerrainView");
    settle();
    click("en:dialog.terrain.open Grass");
    return view();
  }
  TerrainViewWindow* view(const std::string& name = "Grass") {
    return named<TerrainViewWindow>(frame.get(), "en:float.terrain.windowAria(" + name + ")");
  }
  QWidget* picture(TerrainViewWindow* v) { return v->findChild<QWidget*>("terrainPicture"); }

  void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // A left-button drag through the points, released at the last.
  void drag(QWidget* target, const std::vector<QPoint>& points) {
    mouse(target, QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i) mouse(target, QEvent::MouseMove, points[i], Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    settle();
  }
  void type(const std::string& field, const QString& text) {
    auto* edit = named<QLineEdit>(frame.get(), field);
    ASSERT_TRUE(edit) << field;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    settle();
  }
  bool labelShown(const std::string& text) {
    for (auto* label : frame->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == QString::fromStdString(text)) return true;
    return false;
  }
  std::vector<bool> cellsOn() {
    std::vector<bool> on;
    for (std::uint8_t c : terrain().cells) on.push_back(isTerrainCellOn(c));
    return on;
  }
};

TEST_F(TerrainFixture, TheMenuOpensTheFormAndABaseOffTheCanvasWarnsButStillCreates) {
  start();
  drawPixel(0, 0);
  settle();
  frame->menuActions().run("onOpenTerrainView");
  settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "en:dialog.terrain.title");
  EXPECT_EQ(named<QLineEdit>(frame.get(), "en:dialog.terrain.name")->text(), "Terrain 1");
  EXPECT_TRUE(labelShown("en:dialog.terrain.result(32,48,16)"));
  // The default 16 px tiles make a block 48 high on the 32 x 32 canvas; smaller ones fit.
  EXPECT_TRUE(labelShown("en:dialog.terrain.offCanvas"));
  click("en:dialog.autotileTemplate.tileDown");
  click("en:dialog.autotileTemplate.tileDown");
  click("en:dialog.autotileTemplate.tileDown");
  click("en:dialog.autotileTemplate.tileDown");
  EXPECT_TRUE(labelShown("en:dialog.terrain.result(16,24,8)"));
  EXPECT_FALSE(labelShown("en:dialog.terrain.offCanvas"));
  EXPECT_FALSE(labelShown("en:dialog.terrain.emptyBase"));
  // Moved to where the layer has no pixels, then off the canvas.
  type("en:dialog.terrain.pos X", "8");
  EXPECT_TRUE(labelShown("en:dialog.terrain.emptyBase"));
  type("en:dialog.terrain.pos X", "a-2");
  EXPECT_EQ(named<QLineEdit>(frame.get(), "en:dialog.terrain.pos X")->text(), "-2");
  EXPECT_TRUE(labelShown("en:dialog.terrain.offCanvas"));
  type("en:dialog.terrain.grid columns", "0");
  type("en:dialog.terrain.name", "  ");
  const std::size_t before = steps();
  click("en:dialog.terrain.create");
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(doc().terrains.size(), 1u);
  EXPECT_EQ(terrain().name, "Terrain 1");
  EXPECT_EQ(terrain().baseX, -2);
  EXPECT_EQ(terrain().tile, 8);
  EXPECT_EQ(terrain().cols, 16);
  EXPECT_EQ(steps(), before + 1);
  // Its view opens at the stage's right edge, and the canvas marks its base block.
  TerrainViewWindow* v = view("Terrain 1");
  ASSERT_TRUE(v);
  const FloatWindow& record = v->record();
  EXPECT_EQ(record.zoom, 3);  // 128 px wide
  EXPECT_EQ(record.y, 16);
  EXPECT_TRUE(v->findChild<QLabel*>("terrainBaseWarning")->isVisible());
  auto* stage = frame->findChild<MainCanvas*>();
  ASSERT_TRUE(stage);
  const auto marks = stage->overlays().terrainBases();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].baseX, -2);
  click("en:float.closeAria");
  EXPECT_TRUE(stage->overlays().terrainBases().empty());
}

TEST_F(TerrainFixture, APenStrokeIsOneOpAndOutsideTheGridJoinsTheCellsWithALine) {
  start();
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  QWidget* pic = picture(v);
  ASSERT_EQ(pic->size(), QSize(128, 96));  // 16 x 12 px at zoom 8: 32 px cells
  const std::size_t before = steps();
  // Along the top row, out to the right, and back in two rows down.
  drag(pic, {{16, 16}, {112, 16}, {200, 16}, {200, 80}, {112, 80}});
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(cellsOn(), (std::vector<bool>{true, true, true, true,  //
                                          false, false, false, true, //
                                          false, false, false, true}));
  // The eraser clears; it does not join.
  click("en:float.terrain.eraser");
  drag(pic, {{48, 16}, {80, 16}});
  EXPECT_EQ(steps(), before + 2);
  EXPECT_FALSE(cellsOn()[1]);
  EXPECT_FALSE(cellsOn()[2]);
  frame->editing().undo();
  frame->editing().undo();
  settle();
  EXPECT_EQ(countTerrainCells(terrain().cells), 0);
  // A stroke that never touches the grid sends nothing.
  click("en:float.terrain.pen");
  drag(pic, {{200, 200}, {220, 200}});
  EXPECT_EQ(steps(), before);
}

TEST_F(TerrainFixture, ABucketClickOutsideTheGridDoesNothingAndARectangleSendsOnRelease) {
  start();
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  QWidget* pic = picture(v);
  const std::size_t before = steps();
  click("en:float.terrain.fill");
  EXPECT_EQ(v->tool(), TerrainTool::Bucket);
  drag(pic, {{130, 10}});
  drag(pic, {{-3, 10}});
  EXPECT_EQ(steps(), before);
  drag(pic, {{10, 10}});
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(countTerrainCells(terrain().cells), 12);
  frame->editing().undo();
  settle();
  click("en:float.terrain.rect");
  // Dragged past the grid's corner: the rectangle stops at the last cells.
  mouse(pic, QEvent::MouseButtonPress, {40, 40}, Qt::LeftButton);
  mouse(pic, QEvent::MouseMove, {300, 300}, Qt::LeftButton);
  EXPECT_EQ(steps(), before);  // nothing until the release
  mouse(pic, QEvent::MouseButtonRelease, {300, 300}, Qt::NoButton);
  settle();
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(cellsOn(), (std::vector<bool>{false, false, false, false,  //
                                          false, true, true, true,     //
                                          false, true, true, true}));
}

TEST_F(TerrainFixture, TheJoiningChoiceIsRememberedAndOnlyPathReadsAsPath) {
  writeStored(local, "dadoderov:terrainPaintMode", "sideways");
  start();
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->paintMode(), TerrainPaintMode::Connect);
  EXPECT_TRUE(named<QToolButton>(v, "en:float.terrain.modeConnect")->isChecked());
  click("en:float.terrain.modePath");
  EXPECT_EQ(readStored(local, "dadoderov:terrainPaintMode"), "path");
  // The choice belongs to the pen and the rectangle only.
  click("en:float.terrain.eraser");
  EXPECT_EQ(named<QToolButton>(v, "en:float.terrain.modePath"), nullptr);
  click("en:float.closeAria");
  v = openView();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->paintMode(), TerrainPaintMode::Path);
  // A path stroke sends its mode.
  drag(picture(v), {{16, 16}, {48, 16}});
  EXPECT_EQ(countTerrainCells(terrain().cells), 2);
}

TEST_F(TerrainFixture, BakePutsTheTilesOnANewActiveLayerAndPngSavesThem) {
  start();
  // The base block drawn all over, so that every tile draws.
  Json block = Json::array();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) block.push_back({{"x", x}, {"y", y}, {"color", "#00ff00"}});
  ASSERT_TRUE(editing().runOp({{"op", "drawPixels"}, {"layerId", editing().activeLayerId()},
                               {"frameId", editing().activeFrameId()}, {"pixels", block}}).ok);
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  drag(picture(v), {{10, 10}});
  const std::size_t layers = doc().layers.size();
  const std::size_t before = steps();
  click("en:float.terrain.bake");
  EXPECT_EQ(doc().layers.size(), layers + 1);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(editing().activeLayerId(), doc().layers.back()->id);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.terrainBaked(Grass)");
  // PNG saves the assembled tiles through the save dialog, named after the terrain.
  const std::size_t asked = shell.dialogs.size();
  click("en:float.terrain.png");
  ASSERT_EQ(shell.dialogs.size(), asked + 1);
  const auto& save = shell.dialogs.back();
  EXPECT_EQ(save.kind, "save");
  EXPECT_NE(save.defaultPath.find("Grass.png"), std::string::npos) << save.defaultPath;
  save.answer(path("grass.png"));
  settle();
  EXPECT_EQ(readFile(path("grass.png")).substr(1, 3), "PNG");
  EXPECT_EQ(steps(), before + 1);  // no op
}

// Cells painted past the canvas's edge would bake an empty layer: the bake says that
// nothing would be drawn and adds no layer.
TEST_F(TerrainFixture, ABakeThatWouldDrawNothingSaysSoAndAddsNoLayer) {
  start();
  drawPixel(1, 1);
  const int cols = doc().width / 4 + 2;  // the last two columns lie off the canvas
  const OpResult added = editing().runOp({{"op", "addTerrain"}, {"name", "Grass"}, {"tile", 4},
                                          {"baseLayerId", editing().activeLayerId()}, {"baseX", 0}, {"baseY", 0},
                                          {"cols", cols}, {"rows", 3}});
  ASSERT_TRUE(added.ok) << added.error;
  settle();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  const int cell = picture(v)->width() / cols;
  drag(picture(v), {{cell * (cols - 1) + cell / 2, cell / 2}});
  ASSERT_EQ(countTerrainCells(terrain().cells), 1);
  const std::size_t layers = doc().layers.size();
  const std::size_t before = steps();
  click("en:float.terrain.bake");
  EXPECT_EQ(doc().layers.size(), layers);
  EXPECT_EQ(steps(), before);
  ASSERT_TRUE(frame->notices().current());
  EXPECT_EQ(frame->notices().current()->text, "en:notice.terrainBakeEmpty");
}

TEST_F(TerrainFixture, TheMenuRenamesAndDeletesWithAPrompt) {
  start();
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  auto items = v->menuItems();
  const auto find = [&items](const std::string& label) -> ContextMenuItem* {
    for (auto& item : items)
      if (item.label == label) return &item;
    return nullptr;
  };
  ASSERT_TRUE(find("en:float.zoomReset(8)"));
  EXPECT_TRUE(find("en:float.zoomReset(8)")->disabled);
  EXPECT_TRUE(find("en:float.terrain.delete")->danger);
  // "Base & Grid…" edits the terrain in the dialog.
  find("en:float.terrain.settings")->onSelect();
  settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->box()->accessibleName(), "en:dialog.terrain.editTitle");
  type("en:dialog.terrain.grid columns", "6");
  type("en:dialog.terrain.name", "Moss");
  click("en:dialog.terrain.apply");
  EXPECT_EQ(terrain().cols, 6);
  EXPECT_EQ(terrain().name, "Moss");
  v = view("Moss");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->pictureSize(), QSize(192, 96));
  // Delete asks first; Cancel keeps it.
  items = v->menuItems();
  find("en:float.terrain.delete")->onSelect();
  settle();
  ASSERT_TRUE(dialog());
  click("en:dialog.common.cancel");
  EXPECT_EQ(doc().terrains.size(), 1u);
  items = v->menuItems();
  find("en:float.terrain.delete")->onSelect();
  settle();
  click("en:float.terrain.delete");
  EXPECT_TRUE(doc().terrains.empty());
  EXPECT_EQ(view("Moss"), nullptr);
  EXPECT_TRUE(frame->floats().records().empty());
  frame->editing().undo();
  settle();
  EXPECT_EQ(doc().terrains.size(), 1u);
}

TEST_F(TerrainFixture, AnOpRunFromOutsideShowsInTheOpenView) {
  start();
  addGrass();
  TerrainViewWindow* v = openView();
  ASSERT_TRUE(v);
  EXPECT_TRUE(labelShown("en:float.terrain.info(4,3,4)"));
  // As an agent's op arrives: the view follows at the next refresh.
  ASSERT_TRUE(editing().runOp({{"op", "setTerrain"}, {"terrainId", terrain().id}, {"rows", 5}}).ok);
  ASSERT_TRUE(editing().runOp({{"op", "paintTerrain"}, {"terrainId", terrain().id}, {"fill", {{"x", 0}, {"y", 0}}},
                               {"on", true}}).ok);
  settle();
  EXPECT_TRUE(labelShown("en:float.terrain.info(4,5,4)"));
  EXPECT_EQ(v->pictureSize(), QSize(128, 160));
  EXPECT_EQ(countTerrainCells(terrain().cells), 20);
  // A view of a terrain an agent deleted closes.
  ASSERT_TRUE(editing().runOp({{"op", "deleteTerrain"}, {"terrainId", terrain().id}}).ok);
  settle();
  EXPECT_EQ(view(), nullptr);
  EXPECT_TRUE(frame->floats().records().empty());
}

}  // namespace
}  // namespace dad::test
