// The frame's terrains: the terrain dialog from the View menu and from a view's rename
// and settings, the views' paint, bake, PNG and delete, and the base blocks of open
// views marked on the canvas. Every change is one terrain op.
#include <set>

#include "editor/canvas/floating_layer.h"
#include "editor/canvas/main_canvas.h"
#include "editor/canvas/overlay_layer.h"
#include "editor/state/canvas/float_list.h"
#include "editor/state/files/export_files.h"
#include "editor/state/terrain/terrain_actions.h"
#include "editor/ui/app_window.h"
#include "editor/ui/terrain_dialog.h"
#include "editor/ui/window_prompt.h"

namespace dad {

// Ties the terrain views, the terrain dialog and the canvas marks to the terrain operations. The
// hooks set up once in buildTerrains run an operation by terrain id and send a failure through
// showTerrainError; the dialog's callbacks do the same. refreshTerrains then closes views whose
// terrain is gone and repaints the canvas when the marks differ. Paint, bake, export, the dialog
// and a confirmed delete leave any open part first.
void AppWindow::showTerrainError(std::string_view message) {
  const std::string terrain = lang_.translateTerrainError ? lang_.translateTerrainError(message) : std::string(message);
  // A translation equal to its input means the message is not a known terrain error, so it goes on
  // to the general operation errors.
  if (terrain != message) return showNotice(terrain, NoticeKind::Error);
  showOpError(message);
}

void AppWindow::buildTerrains() {
  // The hooks outlive this function, so they capture this view by value instead of referring to
  // the local.
  const TerrainStateView terrains = *editing_;
  // Terrains live in the document itself: inside a part its levels are left first.
  const auto atTop = [this] {
    if (insidePart() && hooks_.leaveAllParts) hooks_.leaveAllParts();
  };
  TerrainViewHooks& hooks = floatLayer_->host().terrain;
  hooks.store = &args_.store;
  hooks.translateError = [this](std::string_view message) {
    return lang_.translateTerrainError ? lang_.translateTerrainError(message) : std::string(message);
  };
  hooks.paint = [this, terrains, atTop](const std::string& id, const TerrainPaintRequest& request) {
    // The part is left before the operation runs; the other way round, the change would be made
    // while a part is still being edited.
    atTop();
    if (auto done = paintTerrain(terrains, id, request); !done) return showTerrainError(done.error());
    // The view shows the op's cells at once rather than its stroke's preview.
    floatLayer_->sync();
  };
  hooks.bake = [this, terrains, atTop](const std::string& id) {
    atTop();
    auto baked = bakeTerrain(terrains, id);
    // Baking has three outcomes: an error, success with an empty result, which is told as its own
    // notice, and success with a value that goes into the message.
    if (!baked) return showTerrainError(baked.error());
    if (!*baked) return showNotice(text("notice.terrainBakeEmpty"), NoticeKind::Error);
    showNotice(text("notice.terrainBaked", {**baked}));
  };
  hooks.exportPng = [this, terrains, atTop](const std::string& id) {
    atTop();
    const Document& doc = terrains.doc();
    const Terrain* terrain = terrainById(doc, id);
    if (!terrain) return;
    TerrainPicture picture = terrainPicture(doc, *terrain, terrains.activeFrameId());
    // An empty picture ends the export without a notice, as does an unknown id above.
    if (picture.rgba.empty()) return;
    // Just the pixel buffer is moved out; width and height are plain reads from the same picture
    // and stay valid.
    exportTerrainPng(*io_, terrainPngName(*terrain), std::move(picture.rgba), picture.width, picture.height,
                     [](bool) {});
  };
  hooks.rename = [this](const std::string& id) { openTerrainDialog(TerrainDialogMode::Edit, id); };
  // Copies the handler assigned just above, so this line has to stay after it.
  hooks.settings = hooks.rename;
  hooks.remove = [this](const std::string& id) { confirmDeleteTerrain(id); };
  actions_.set("onOpenTerrainView", [this] { openTerrainDialog(TerrainDialogMode::Open); });
  // Gathers one mark per open view of the active tab whose terrain still exists. The overlay holds
  // this callback, and refreshTerrains calls it too, to find out whether the marks changed.
  stage_->overlays().terrainBases = [this, terrains] {
    std::vector<TerrainBaseMark> bases;
    if (!floats_) return bases;
    const Document& doc = terrains.rootDoc();
    for (const FloatWindow& f : floats_->records()) {
      if (f.kind != FloatKind::Terrain || f.tabId != tabs_->activeTabId) continue;
      if (const Terrain* t = terrainById(doc, f.terrainId)) bases.push_back({t->tile, t->baseX, t->baseY});
    }
    return bases;
  };
}

void AppWindow::refreshTerrains() {
  // Views of the active tab's deleted terrains close.
  const TerrainStateView terrains = *editing_;
  std::set<std::string> ids;
  for (const Terrain& t : terrains.rootDoc().terrains) ids.insert(t.id);
  // Pruning comes before the marks are gathered, so a view closed here no longer contributes one.
  floats_->pruneTerrainFloats(tabs_->activeTabId, ids);
  // The marks follow the open views.
  std::vector<TerrainBaseMark> marks = stage_->overlays().terrainBases();
  // Comparing with the last marks keeps a refresh that changed nothing here from repainting the
  // canvas.
  if (marks != terrainMarks_) {
    terrainMarks_ = std::move(marks);
    stage_->viewport()->update();
  }
}

void AppWindow::openTerrainView(const std::string& terrainId) {
  const TerrainStateView terrains = *editing_;
  // Looks in the root document, so the terrain is found whatever part level is being edited.
  const Terrain* terrain = terrainById(terrains.rootDoc(), terrainId);
  if (!terrain) return;
  const TerrainWindowPlace place = terrainWindowPlace(*terrain, stage_->width());
  floats_->addTerrainFloat(tabs_->activeTabId, terrainId, place.x, place.y, place.zoom);
  scheduleRefresh();
}

void AppWindow::openTerrainDialog(TerrainDialogMode mode, const std::string& terrainId) {
  // Levels are left before the document is read, so the reference and the terrain pointer taken
  // below belong to the level the dialog works on.
  if (insidePart() && hooks_.leaveAllParts) hooks_.leaveAllParts();
  const TerrainStateView terrains = *editing_;
  const Document& doc = terrains.doc();
  // Stays null outside Edit mode, and the initial form and default name below are then made for a
  // new terrain. In Edit mode a missing terrain opens no dialog.
  const Terrain* editing = mode == TerrainDialogMode::Edit ? terrainById(doc, terrainId) : nullptr;
  if (mode == TerrainDialogMode::Edit && !editing) return;
  TerrainDialogProps props;
  props.mode = mode;
  for (const LayerP& layer : terrainBaseLayers(doc)) props.layers.emplace_back(layer->id, layer->name);
  props.terrains = doc.terrains;
  props.editingId = terrainId;
  props.initial = initialTerrainForm(doc, terrains.activeLayerId(), editing);
  props.defaultName = editing ? editing->name : defaultTerrainName(doc);
  props.canvasW = doc.width;
  props.canvasH = doc.height;
  // Asks the document and active frame at call time rather than a copy from when the dialog
  // opened.
  props.hasBasePixels = [terrains](const std::string& layerId, int x, int y, int tile) {
    return hasBasePixels(terrains.doc(), layerId, terrains.activeFrameId(), x, y, tile);
  };
  props.onCreate = [this, terrains](const TerrainForm& form) {
    auto created = createTerrain(terrains, form);
    if (!created) return showTerrainError(created.error());
    // A successful create returns the new terrain's id, which opens its view straight away.
    openTerrainView(*created);
  };
  props.onOpen = [this](const std::string& id) { openTerrainView(id); };
  props.onApply = [this, terrains](const std::string& id, const TerrainForm& form) {
    if (auto done = applyTerrainForm(terrains, id, form); !done) showTerrainError(done.error());
  };
  // The qualifier is needed: inside the class the plain name finds this member function and hides
  // the free one.
  dad::openTerrainDialog(this, [this](std::string_view key, const std::vector<std::string>& a) { return text(key, a); },
                         std::move(props));
}

void AppWindow::confirmDeleteTerrain(const std::string& terrainId) {
  const TerrainStateView terrains = *editing_;
  const Terrain* terrain = terrainById(terrains.doc(), terrainId);
  if (!terrain) return;
  PromptContent content;
  content.title = text("float.terrain.delete");
  content.body = text("float.terrain.deleteConfirm", {terrain->name});
  content.buttons = {{text("dialog.common.cancel"), "", {}, true},
                     {text("float.terrain.delete"), "danger", [this, terrains, terrainId] {
                        // Runs on confirmation, so cancelling leaves the user in the part they
                        // were editing. The terrain is captured by id because the pointer above
                        // may no longer be valid by the time the button is pressed.
                        if (insidePart() && hooks_.leaveAllParts) hooks_.leaveAllParts();
                        if (auto done = deleteTerrain(terrains, terrainId); !done) showTerrainError(done.error());
                      }}};
  prompt_ = showPrompt(this, std::move(content));
}

}  // namespace dad
