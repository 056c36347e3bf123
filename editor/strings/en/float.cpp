/*
 * Fills the English table for floating windows of three sorts: a view of a tab, a reference image
 * and a terrain view. The first group has plain keys, reference entries mostly start with ref, and
 * terrain entries sit under float.terrain. Many commands change only the view, and their labels
 * say so, because the same words elsewhere could mean an edit to the artwork.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addFloatStrings(TableBuilder& t) {
  t.format("float.windowAria", 1, "Float window for {1}");
  t.text("float.barHint", "Drag to move · double-click to edit this tab");
  t.text("float.pin", "Pin on Top");
  t.text("float.pinAria", "Always on top");
  // Named after the current state but worded as the action a click takes: while the window is
  // pinned, the hint offers to unpin it. The sync hints follow the same naming.
  t.text("float.pinOnHint", "Unpin (let other windows come in front)");
  t.text("float.pinOffHint", "Pin (always in front of other windows)");
  t.text("float.closeAria", "Close float");
  t.text("float.closeHint", "Close this window (the document stays open)");
  t.text("float.variantLabel", "Color variant");
  t.text("float.variantFollow", "Follow active");
  t.text("float.closeWindow", "Close Window");
  t.text("float.editTab", "Edit This Tab");
  // The x is part of the pattern, so 4 gives "Reset Zoom (4x)".
  t.format("float.zoomReset", 1, "Reset Zoom ({1}x)");
  t.text("float.rotateRight", "Rotate 90° Right (view only)");
  t.text("float.rotateLeft", "Rotate 90° Left (view only)");
  t.text("float.flipH", "Flip Horizontal (view only)");
  t.text("float.flipV", "Flip Vertical (view only)");
  t.text("float.flipDiagMain", "Flip Diagonal ↘ (view only)");
  t.text("float.flipDiagAnti", "Flip Diagonal ↗ (view only)");
  t.text("float.orientReset", "Reset Orientation");
  t.text("float.showOnAllTabs", "Show on All Tabs");
  t.text("float.tiled", "Tiled View");
  // The four entries from here are fragments, not labels, worded to stand inside the brackets of
  // float.orientResetHint.
  t.text("float.orientRight90", "90° CW");
  t.text("float.orientLeft90", "90° CCW");
  t.text("float.orientFlipH", "flipped H");
  t.text("float.orientFlipV", "flipped V");
  // Separator between fragments, kept in the table so that a language can use its own. A turn and
  // a flip joined with it give "View transformed (90° CW, flipped H) — click to reset".
  t.text("float.orientJoin", ", ");
  t.text("float.orientResetAria", "Reset orientation");
  t.format("float.orientResetHint", 1, "View transformed ({1}) — click to reset");
  t.text("float.zoomCtl", "Zoom");
  t.text("float.zoomIn", "Zoom in");
  t.text("float.zoomOut", "Zoom out");
  t.text("float.fitSlice", "Fit to this slice");
  t.text("float.frameCtl", "Frame");
  t.text("float.playStop", "Stop playback");
  t.text("float.play", "Loop playback");
  t.text("float.playHint", "Play the animation in this window only");
  t.text("float.prevFrame", "Previous frame");
  t.text("float.nextFrame", "Next frame");
  t.text("float.sync", "Sync with canvas frame");
  t.text("float.syncOnHint", "Following the canvas frame — click to browse frames on its own");
  t.text("float.syncOffHint", "Sync with canvas frame");
  t.format("float.refWindowAria", 1, "Reference window for {1}");
  t.text("float.refBarHint", "Drag to move");
  t.text("float.refCloseHint", "Close this reference window");
  t.text("float.smooth", "Smooth scaling");
  t.text("float.placeUnderlay", "Lay under the canvas");
  t.format("float.terrain.windowAria", 1, "Terrain view for {1}");
  t.text("float.terrain.closeHint", "Close this terrain view (the terrain stays in the document)");
  t.text("float.terrain.pen", "Pen — place cells");
  t.text("float.terrain.eraser", "Eraser — clear cells");
  t.text("float.terrain.rect", "Rectangle — place a range");
  t.text("float.terrain.fill", "Bucket — place connected cells");
  t.text("float.terrain.mode", "Joining");
  t.text("float.terrain.modeHint",
         "How painted cells join (Godot's Connect / Path) — the eraser and bucket ignore it");
  // Connect and Path differ in which neighbours count: two strokes painted side by side merge
  // under Connect but stay separate under Path.
  t.text("float.terrain.modeConnect", "Connect");
  t.text("float.terrain.modeConnectHint", "Cells join every painted neighbour");
  t.text("float.terrain.modePath", "Path");
  t.text("float.terrain.modePathHint", "Cells join only along the stroke you paint");
  t.format("float.terrain.info", 3, "{1}×{2} · {3}px");
  // The layer's name, then the x and y of the base block: Ground, 0 and 16 give "Base: Ground (0,
  // 16)".
  t.format("float.terrain.base", 3, "Base: {1} ({2}, {3})");
  t.text("float.terrain.bake", "Bake");
  // The bracketed words warn that tiles beyond the canvas are left out of the new layer.
  t.text("float.terrain.bakeHint", "Put the assembled tiles on the canvas as a new layer (what fits)");
  t.text("float.terrain.png", "PNG");
  t.text("float.terrain.pngHint", "Export the assembled tiles as a PNG");
  t.text("float.terrain.rename", "Rename…");
  t.text("float.terrain.settings", "Base & Grid…");
  t.text("float.terrain.delete", "Delete Terrain");
  // Warns that the painted cells are lost with the terrain, which closing its window does not do,
  // as float.terrain.closeHint says.
  t.format("float.terrain.deleteConfirm", 1,
           "Delete terrain \"{1}\"? Its painted cells go with it (undoable).");
}

}  // namespace dad::strings::en
