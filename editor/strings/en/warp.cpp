/*
 * Adds the English texts for warping with a mesh: its curve handles, the random jitter of the
 * seams, the mesh divisions and the generation of inbetweens or a keyframe. All are fixed strings,
 * so the number ranges they quote are part of the wording and do not follow a changed limit.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addWarpStrings(TableBuilder& t) {
  t.text("warp.handles", "Handles");
  // Pairs with handlesShowHint, one for each state of the handles: hiding them goes with a
  // straight mesh, showing them with a Bézier mesh.
  t.text("warp.handlesHideHint", "Hide the curve handles (straight mesh)");
  t.text("warp.handlesShowHint", "Show the curve handles (Bézier mesh)");
  t.text("warp.jitter", "Jitter");
  t.text("warp.jitterHint", "Randomise the seams of the warp");
  t.text("warp.jitterStrength", "Strength");
  t.text("warp.jitterStrengthHint", "How strongly to randomise (10–100%)");
  t.text("warp.jitterStrengthDown", "Weaker");
  t.text("warp.jitterStrengthUp", "Stronger");
  t.text("warp.jitterTarget", "Area");
  t.text("warp.jitterTargetAll", "All");
  t.text("warp.jitterTargetAllHint", "Randomise every pixel");
  t.text("warp.jitterTargetNoOutline", "No outline");
  t.text("warp.jitterTargetNoOutlineHint", "Keep the outline steady and randomise the rest");
  t.text("warp.jitterTargetTexture", "Texture");
  t.text("warp.jitterTargetTextureHint", "Randomise only the inner texture; edges stay put");
  t.text("warp.jitterGrain", "Grain");
  t.text("warp.jitterGrainHint", "Size of the randomised grains (px)");
  t.text("warp.jitterGrainShort", "px");
  t.text("warp.tweenGroup", "Tween");
  t.text("warp.jitterReseed", "Reroll");
  t.text("warp.jitterReseedHint", "Try another random pattern");
  // The bracketed warning matters to users because a new division count discards the warp made so
  // far.
  t.text("warp.meshDivHint", "Mesh divisions (changing them resets the warp)");
  t.text("warp.cols", "Columns");
  t.text("warp.rows", "Rows");
  t.text("warp.colsDown", "Fewer columns");
  t.text("warp.colsUp", "More columns");
  t.text("warp.rowsDown", "Fewer rows");
  t.text("warp.rowsUp", "More rows");
  t.text("warp.inbetweenCountHint", "How many inbetweens to generate (1–48)");
  t.text("warp.inbetweenDown", "Fewer inbetweens");
  t.text("warp.inbetweenUp", "More inbetweens");
  t.text("warp.inbetween", "Generate inbetweens");
  t.text("warp.keyframe", "Keyframe");
  t.text("warp.keyframeHintReady",
         "Make a tween span over the selected cel range with this pose as its end");
  // Stands in for keyframeHintReady until the selection fits: one layer and two or more frames,
  // since a tween needs a start and an end.
  t.text("warp.keyframeHintNeedRange",
         "Select a cel range of one layer and at least two frames in the timeline first");
}

}  // namespace dad::strings::en
