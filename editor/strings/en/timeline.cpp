/*
 * Registers the English text of the timeline: tags, frames, cels, layers, tweens and playback.
 * Entries without values are fixed text; the others are lambdas that read their arguments by
 * position from zero, and the number after the key is how many they take. Several commands have
 * one key for a single item and another for many, and the caller chooses between them by count.
 * Many hints spell out clicks and drags, so a change to a gesture has to be repeated in the text
 * here.
 */
#include <string>

#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addTimelineStrings(TableBuilder& t) {
  t.text("timeline.easingLinear", "Linear");
  t.text("timeline.easingIn", "Ease In");
  t.text("timeline.easingOut", "Ease Out");
  t.text("timeline.easingInOut", "Ease In-Out");
  t.text("timeline.dirForward", "Forward");
  t.text("timeline.dirReverse", "Reverse");
  t.text("timeline.dirPingpong", "Ping-pong");
  t.text("timeline.tagExpand", "Expand");
  // The bracketed part reassures the user that collapsing a tag hides its frames in the timeline
  // alone; they still play and export.
  t.text("timeline.tagCollapse", "Collapse (view only — playback and export unchanged)");
  t.text("timeline.tagDirectionLabel", "Playback direction");
  t.text("timeline.tagDelete", "Delete Tag");
  t.text("timeline.tagListLabel", "Tags — select to jump to the first frame");
  // The leading space belongs to the text, because the suffix goes straight after another string.
  t.text("timeline.tagListCollapsedSuffix", " (collapsed)");
  t.text("timeline.tagNameAria", "Tag name");
  // The first argument is the title and the other two share the brackets: "walk", "A" and "B"
  // start the hint "walk (A · B) — click for loop range".
  t.fn("timeline.tagBandHint", 3, [](Args a) {
    return argText(a, 0) + " (" + argText(a, 1) + " · " + argText(a, 2) +
           ") — click for loop range · drag to move · drag an edge to resize";
  });
  t.text("timeline.tagResizeHint", "Drag the edge to change the tag range");
  t.fn("timeline.tagRemoveFrame", 1,
       [](Args a) { return std::string("Remove from Tag “") + argText(a, 0) + "”"; });
  // Opens exactly like timeline.tagBandHint and takes its arguments in the same order, but offers
  // expanding as the one action, without moving or resizing.
  t.fn("timeline.tagBandCollapsedHint", 3, [](Args a) {
    return argText(a, 0) + " (" + argText(a, 1) + " · " + argText(a, 2) + ") — click to expand";
  });
  t.text("timeline.newFrame", "New Frame");
  t.text("timeline.duplicateFrame", "Duplicate Frame");
  t.text("timeline.selectFrameCels", "Select All Cels in This Frame");
  t.text("timeline.selectLayerCels", "Select All Cels in This Layer");
  t.text("timeline.copyCel", "Copy Cel");
  // Worded for several cels; a single one has its own key, timeline.copyCel. The clear, copy-layer
  // and delete-frame entries below are paired in the same way.
  t.fn("timeline.copyCels", 1,
       [](Args a) { return std::string("Copy ") + argText(a, 0) + " Cels"; });
  t.text("timeline.clearCel", "Clear Cel");
  t.fn("timeline.clearCels", 1,
       [](Args a) { return std::string("Clear ") + argText(a, 0) + " Selected Cels"; });
  // Needs no separate key for one item, since both noun forms are supplied: 1 gives "Paste Here (1
  // cel)" and 3 gives "Paste Here (3 cels)".
  t.fn("timeline.pasteCelsHere", 1,
       [](Args a) { return "Paste Here (" + counted(a, 0, "cel", "cels") + ")"; });
  t.text("timeline.copyLayer", "Copy Layer");
  t.fn("timeline.copyLayers", 1,
       [](Args a) { return std::string("Copy ") + argText(a, 0) + " Layers"; });
  // The number stands in brackets after a fixed noun, so the same wording serves any count.
  t.fn("timeline.pasteLayers", 1,
       [](Args a) { return std::string("Paste Layers (") + argText(a, 0) + ")"; });
  t.text("timeline.deleteFrame", "Delete Frame");
  t.fn("timeline.deleteFrames", 1,
       [](Args a) { return std::string("Delete ") + argText(a, 0) + " Selected Frames"; });
  t.text("timeline.addEmptyFrame", "Add an empty frame");
  t.text("timeline.collapse", "Collapse the timeline");
  t.text("timeline.expand", "Expand the timeline");
  t.text("timeline.frameOrderStart", "Change Layer Order From Here");
  t.text("timeline.frameOrderClear", "Clear This Frame’s Layer Order");
  t.text("timeline.frameOrderMark", "The layer order changes from this frame on");
  t.text("timeline.loopToTag", "Tag the Loop Range");
  t.text("timeline.loopClear", "Clear Loop Range");
  t.text("timeline.loopChipHint", "Loop range — playback repeats these frames");
  t.text("timeline.loopToTagHint", "Tag this loop range (a named animation section)");
  t.text("timeline.addTagChip", "+Tag");
  t.text("timeline.loopClearHint", "Clear loop range");
  t.text("timeline.loadCelSelection", "Select Opaque Pixels");
  t.text("timeline.linkCels", "Link Cels");
  t.text("timeline.unlinkCels", "Unlink");
  t.text("timeline.celRangeHint", "Selected cel range — link to share one drawing");
  // Starts with a space because it continues other text; 3 gives " × 3 layers".
  t.fn("timeline.celRangeLayers", 1,
       [](Args a) { return std::string(" × ") + argText(a, 0) + " layers"; });
  // Linked frames share one drawing, so an edit in one shows in the others; the unlink hint below
  // describes the way back to separate drawings.
  t.text("timeline.linkCelsHint", "Link these frames so they share one drawing");
  t.text("timeline.unlinkCelsHint", "Unlink so each frame has its own drawing");
  t.text("timeline.linkAct", "Link");
  t.text("timeline.unlinkAct", "Unlink");
  t.fn("timeline.linkedCelTitle", 1,
       [](Args a) { return std::string("Linked cel (shared by ") + argText(a, 0) + " frames)"; });
  // The three "With …" labels that follow read on from this one, naming the tool that shapes the
  // end pose.
  t.text("timeline.keyframeLabel", "Keyframe (first drawing → end pose)");
  t.text("timeline.keyframeFree", "With Free Transform");
  t.text("timeline.keyframeMesh", "With Mesh");
  t.text("timeline.keyframePuppet", "With Puppet");
  t.text("timeline.pathAnimate", "Animate along a path");
  t.text("timeline.waveAnimate", "Animate as a wave loop");
  t.fn("timeline.tweenLabel", 1,
       [](Args a) { return std::string("Tween span (") + argText(a, 0) + " frames)"; });
  t.text("timeline.tweenEdit", "Edit Pose (open in session)");
  // Baking gives up the link to the tween in exchange for frames that can be edited by hand, hence
  // "unlock".
  t.text("timeline.tweenBake", "Bake (unlock for manual edits)");
  t.text("timeline.easingLabel", "Easing");
  // Sends the user to the Bake command, so it has to follow any new wording of timeline.tweenBake.
  t.text("timeline.tweenLockedHint", "Tween-derived frame (locked — right-click → Bake to edit)");
  // Unlike the derived frames, the start keyframe can be drawn on, and the frames computed from it
  // follow the change.
  t.text("timeline.tweenStartHint", "Tween start keyframe (drawing here updates the inbetweens)");
  t.text("timeline.duplicateLayer", "Duplicate Layer");
  t.text("timeline.newLayer", "New Layer");
  t.text("timeline.newGroup", "New Group");
  t.text("timeline.addLayer", "Add layer");
  t.text("timeline.addGroup", "Add group");
  t.text("timeline.layerUp", "Move layer up");
  t.text("timeline.layerDown", "Move layer down");
  t.text("timeline.layerSolo", "Show only this layer");
  // A shortcut caption for the solo command, kept apart from its label in timeline.layerSolo.
  t.text("timeline.layerSoloKbd", "⌥Click");
  t.text("timeline.soloBadge", "Isolated");
  t.text("timeline.layerVisible", "Visible");
  t.text("timeline.deleteLayer", "Delete Layer");
  t.text("timeline.groupLayers", "Group Layers");
  t.text("timeline.ungroup", "Ungroup");
  t.fn("timeline.mergeLayers", 1,
       [](Args a) { return std::string("Merge ") + argText(a, 0) + " Layers"; });
  t.text("timeline.mergeDown", "Merge Down");
  t.text("timeline.mergeGroup", "Flatten Group");
  t.text("timeline.layerLabel", "Label Color");
  t.text("timeline.labelNone", "None");
  t.text("timeline.labelRed", "Red");
  t.text("timeline.labelOrange", "Orange");
  t.text("timeline.labelYellow", "Yellow");
  t.text("timeline.labelGreen", "Green");
  t.text("timeline.labelBlue", "Blue");
  t.text("timeline.labelViolet", "Violet");
  t.text("timeline.labelGray", "Gray");
  t.text("timeline.collapseGroup", "Collapse group");
  t.text("timeline.expandGroup", "Expand group");
  t.text("timeline.layerHide", "Hide layer");
  t.text("timeline.layerShow", "Show layer");
  // Names a state, while the next two entries name the actions that change it. A layer locked
  // through its group has its own text, because the lock is not set on the layer itself.
  t.text("timeline.layerLocked", "Locked");
  t.text("timeline.layerLock", "Lock layer");
  t.text("timeline.layerUnlock", "Unlock layer");
  t.text("timeline.layerLockedInherited", "Locked by its group");
  t.text("timeline.layerAlphaLocked", "Alpha lock");
  // Alpha lock is narrower than the layer lock: painting still works, but only where the layer
  // already has pixels.
  t.text("timeline.layerAlphaLock", "Lock alpha (paint inside the shape only)");
  t.text("timeline.layerAlphaUnlock", "Unlock alpha");
  t.text("timeline.layerOpacity", "Opacity");
  // The argument must already be a percentage, as the sign is simply appended: 50 reads "Opacity
  // 50%", whereas a fraction of 0.5 would read "Opacity 0.5%".
  t.fn("timeline.layerOpacityHint", 1,
       [](Args a) { return std::string("Opacity ") + argText(a, 0) + "% — drag to change"; });
  t.text("timeline.layerOpacityViewOnly", "View only. Never affects your exports.");
  t.fn("timeline.layerOutlineHint", 1,
       [](Args a) { return std::string("Outline ") + argText(a, 0) + "px — click to adjust"; });
  t.text("timeline.layerNameAria", "Layer name");
  // Double-clicking does two things depending on the spot, renaming on the name and opening the
  // properties elsewhere, which is why the hint singles out the name.
  t.fn("timeline.layerRowHint", 1, [](Args a) {
    return argText(a, 0) +
           " — double-click for properties (name renames) · drag vertically to reorder";
  });
  t.text("timeline.layerProps", "Layer properties…");
  t.text("timeline.stop", "Stop");
  t.text("timeline.play", "Play");
  t.text("timeline.firstFrame", "First frame");
  t.text("timeline.prevFrame", "Previous frame");
  t.text("timeline.nextFrame", "Next frame");
  t.text("timeline.lastFrame", "Last frame");
  // Palette cycling does not follow the play button, so colors can move while playback is stopped.
  t.text("timeline.cyclePreview",
         "Palette animation (color cycling) — runs on its own clock, independent of playback");
  t.text("timeline.fpsDown", "Slower");
  t.text("timeline.fpsUp", "Faster");
  t.text("timeline.tagListHint", "Tag list");
  // A drag has two meanings, decided by where it starts: inside the existing range it moves
  // frames, elsewhere it sets a new loop range.
  t.text("timeline.headHint",
         "Click = select · drag = loop range (drag from inside the range = move frames) · "
         "double-click = edit duration (ms)");
  t.text("timeline.moveFrameLeft", "Move frame left");
  t.text("timeline.moveFrameRight", "Move frame right");
  t.text("timeline.durationAria", "Frame duration (ms)");
  t.text("timeline.colResizeHint", "Drag to resize the column · double-click to reset");
  // The third argument is a number of frames here, not free text as in timeline.tagBandHint:
  // "walk", "A" and 1 give "walk (A, 1 frame) — click to expand".
  t.fn("timeline.collapsedHeadHint", 3, [](Args a) {
    return argText(a, 0) + " (" + argText(a, 1) + ", " + counted(a, 2, "frame", "frames") +
           ") — click to expand";
  });
  t.fn("timeline.collapsedCelHint", 1, [](Args a) {
    return counted(a, 0, "frame", "frames") +
           " folded into a collapsed tag — click the header to expand";
  });
  t.text("timeline.previewRow", "Frame Previews");
  t.text("timeline.previewLabel", "preview");
  t.text("timeline.layersCorner", "layers");
  t.text("timeline.previewCellHint", "Click to go to this frame");
  // The limits are written into the text and not passed in, so they need editing by hand if the
  // permitted range changes.
  t.text("timeline.fpsHint", "Playback speed (1–24 fps)");
  t.text("timeline.layerClipped", "Clip to layer below");
  t.text("timeline.layerUnclip", "Release clipping");
  t.fn("timeline.partThumbHint", 1, [](Args a) {
    return std::string("Instance of symbol “") + argText(a, 0) + "” — double-click to enter";
  });
  t.fn("timeline.instanceMenuHeading", 1,
       [](Args a) { return std::string("Instance “") + argText(a, 0) + "”"; });
  // Begins with the same words as placement.durationMismatch and adds where to fix the difference.
  // The two sentences should be changed together, and the command named after the arrow has to
  // match its menu label.
  t.fn("timeline.placementMismatchHint", 1, [](Args a) {
    return "Stage timing differs from the symbol in " + counted(a, 0, "frame", "frames") +
           " — right-click → Match Stage Timing to the Symbol";
  });
}

}  // namespace dad::strings::en
