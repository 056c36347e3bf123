/*
 * Carries out the part commands by joining dialogs and file pickers to the part operations and
 * reporting the outcome. Each command collects what it needs, opens its dialog or file request,
 * and finishes in a callback. Those callbacks copy the PartCommands, but its state and io are
 * references, so both must outlive any open dialog. New parts are made from the document being
 * edited, while existing parts are looked up in the root document.
 */
#include "editor/ui/part_commands.h"

#include <cstdlib>
#include <memory>

#include "editor/core/model/document.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/state/parts/part_files.h"
#include "editor/state/parts/parts_panel_rules.h"
#include "editor/ui/window_prompt.h"
#include "editor/ui/part_make_dialog.h"
#include "editor/ui/part_place_dialog.h"

namespace dad {
namespace {

std::optional<std::string> insidePart(const PartCommands& c) {
  return c.currentPart ? c.currentPart() : std::nullopt;
}

// Without a range the whole document counts. The ends may come in either order, so indices 5 and 2
// give 4 frames; an end that is not found gives 0, which callers treat as nothing to do.
int frameCount(const Document& doc, const std::optional<PartFrames>& frames) {
  if (!frames) return static_cast<int>(doc.frames.size());
  const int from = frameIndex(doc, frames->fromFrameId);
  const int to = frameIndex(doc, frames->toFrameId);
  return from < 0 || to < 0 ? 0 : std::abs(to - from) + 1;
}

// A full palette does not end the import: the prompt offers to run it again with `nearest` set.
// The source is shared so that it is still there when the button is pressed.
void importDocument(const PartCommands& c, std::shared_ptr<const Document> source, const std::string& name,
                    bool nearest) {
  const PartImportOutcome outcome = importPartDocument(c.state, *source, name, insidePart(c), nearest);
  switch (outcome.kind) {
    case PartImportOutcome::Kind::Imported:
      c.notice(c.text("notice.partImported", {outcome.name}), false);
      return;
    case PartImportOutcome::Kind::PaletteFull: {
      PromptContent prompt;
      prompt.title = c.text("dialog.partImportFull.title", {});
      prompt.body = c.text("dialog.partImportFull.body", {std::to_string(outcome.missing)});
      prompt.buttons = {
          {c.text("dialog.partImportFull.nearest", {}), "primary",
           [c, source, name] { importDocument(c, source, name, true); }, false},
          {c.text("dialog.common.cancel", {}), "", {}, true},
      };
      showPrompt(c.window, std::move(prompt));
      return;
    }
    case PartImportOutcome::Kind::Refused: return;
  }
}

}  // namespace

void openMakePart(const PartCommands& c, const std::vector<std::string>& layerIds,
                  const std::optional<PartFrames>& frames) {
  const Document& doc = c.state.editor().doc();
  const int count = frameCount(doc, frames);
  // Also covers a range whose frames are no longer in the document.
  if (layerIds.empty() || count == 0) return;
  MakePartDialogProps props;
  props.layers = static_cast<int>(layerIds.size());
  props.frames = count;
  props.name = defaultPartName(doc, layerIds, c.text("part.defaultWord", {}));
  props.onConfirm = [c, layerIds, frames](const std::string& name) {
    auto made = makePart(c.state, layerIds, name, frames);
    if (!made) return c.opError(made.error());
    c.notice(c.text("notice.partMade", {name}), false);
  };
  openMakePartDialog(c.window, c.text, std::move(props));
}

void openPlacePart(const PartCommands& c) {
  const RenderSnapshotP& snap = c.state.snapshot();
  if (!snap->clips) return;
  PlacePartDialogProps props;
  props.rows = partRows(c.state.rootEditor().doc(), *snap->clips, insidePart(c), c.text("part.placeCycle", {}));
  props.onPlace = [c](const std::string& clipId) {
    // The name is for the notice alone; the id stands in if the clip is not found.
    ClipP clip = findClip(c.state.rootEditor().doc(), clipId);
    const std::string name = clip ? clip->name : clipId;
    auto placed = placePart(c.state, clipId);
    if (!placed) return c.opError(placed.error());
    c.notice(c.text("notice.partPlaced", {name}), false);
  };
  openPlacePartDialog(c.window, c.text, std::move(props));
}

void exportPartQuv(const PartCommands& c, const std::string& clipId) {
  ClipP clip = findClip(c.state.rootEditor().doc(), clipId);
  if (!clip) return;
  // A save that did not happen passes false and shows no notice here.
  savePartFile(c.io, c.state.rootEditor().doc(), clipId, [c, name = clip->name](bool saved) {
    if (saved) c.notice(c.text("notice.partExportedQuv", {name}), false);
  });
}

void exportPlacedPartQuv(const PartCommands& c, const std::string& layerId) {
  // The layer belongs to the document being edited, but the clip it shows is then looked up in the
  // root document. A layer without a placement is ignored.
  LayerP layer = findLayer(c.state.editor().doc(), layerId);
  if (layer && layer->placement) exportPartQuv(c, layer->placement->clipId);
}

void importPartFromFile(const PartCommands& c) {
  openPartFile(c.io, [c](OpenedPart opened) {
    if (!opened.doc) return c.notice(c.text("notice.partImportUnreadable", {}), true);
    auto source = std::make_shared<const Document>(std::move(*opened.doc));
    // The first try does not use nearest colours, so a palette without room asks the user before
    // any colour is replaced.
    importDocument(c, std::move(source), partNameFromPath(opened.path), false);
  });
}

}  // namespace dad
