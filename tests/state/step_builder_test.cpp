// Each flow of the editing state that records a change it builds itself makes one undo
// step, through the state: undo brings back the document from before, redo the one the
// flow made, and a second undo the first again.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/parts/psd_parts_export.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/timeline/frame_actions.h"
#include "editor/state/tools/pen_stroke.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/support/document_snapshot.h"

namespace step_builder_test {

using namespace dad;
using dad::test::differingFields;
using dad::test::EditingFixture;
using dad::test::sizedArgs;
using dad::test::snapshotOf;

namespace {

// 4x2, palette red 1; the bottom layer has red at (0, 0) and (1, 0); a second layer
// "Top" above it, empty.
void redInk(EditingFixture& f) {
  // The colour goes into the palette before it is chosen as the current one, and before pixels
  // refer to it by index.
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().setCurrentColor("#ff0000");
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  f.paint(f.layerId(0), f.frameId(0), 1, 0, 1);
  f.addLayer("Top");
  // Set last, after "Top" is added, because the flows below draw on, cut or copy the layer that
  // has the ink.
  setActiveLayer(f.s().layerActions(), f.layerId(0));
}

// Used as the setup of flows that need a selection, so anything it records falls before the steps
// are counted.
void selectAllOf(EditingFixture& f) {
  f.s().editSelection([](SelectionEdits& s) { selectAll(s); });
}

}  // namespace

// Every case gets its own document, and the same sequence runs for each: set up, snapshot, run the
// flow, snapshot, then undo, redo and undo against those two snapshots.
TEST(StepBuilder, EveryHandBuiltFlowUndoesAndRedoesExactly) {
  struct Case {
    const char* flow;
    std::function<void(EditingFixture&)> setup;  // may record steps of its own
    std::function<void(EditingFixture&)> run;
  };
  const std::vector<Case> cases = {
      {"pen stroke", [](EditingFixture&) {},
       [](EditingFixture& f) {
         // Two pixels in one stroke: the step belongs to the stroke from start to end, not to each
         // pixel.
         PenStrokes& pen = f.s().penStrokes();
         startStroke(pen);
         setPixel(pen, 2, 1);
         setPixel(pen, 3, 1);
         endStroke(pen);
       }},
      {"cut of the selection", selectAllOf,
       [](EditingFixture& f) { f.s().editSelection([](SelectionEdits& s) { return cutSelection(s); }); }},
      {"committed move",
       [](EditingFixture&) {},
       [](EditingFixture& f) {
         // Lifting, moving and committing are three calls but must come out as a single step.
         f.s().editSelection([](SelectionEdits& s) {
           beginMove(s, 0, 0, false);
           setFloatingPos(s, 1, 1);
           commitFloating(s);
         });
       }},
      {"layer via copy", selectAllOf,
       [](EditingFixture& f) { layerFromSelection(f.s().layerActions(), ViaMode::Copy); }},
      {"layer via cut", selectAllOf,
       [](EditingFixture& f) { layerFromSelection(f.s().layerActions(), ViaMode::Cut); }},
      {"pasted cels",
       [](EditingFixture& f) {
         // A cel the paste makes would stay after undo, zeroed; this one is there before.
         f.paint(f.layerId(1), f.frameId(0), 3, 1, 1);
         // The copy is made in the setup, so that only the paste is measured.
         copyCelsToClipboard(f.s().frameActions(), f.layerId(0), {f.frameId(0)});
       },
       [](EditingFixture& f) { ASSERT_TRUE(*pasteCelsFromClipboard(f.s().frameActions(), f.layerId(1), 0)); }},
      {"pasted layers",
       [](EditingFixture& f) { copyLayersToClipboard(f.s().frameActions(), {f.layerId(0)}); },
       [](EditingFixture& f) { ASSERT_TRUE(*pasteLayersFromClipboard(f.s().frameActions(), std::nullopt)); }},
      {"parts' export modes",
       [](EditingFixture& f) {
         // Making the clip may record a step of its own, so it too belongs to the setup. An ASSERT
         // inside these lambdas leaves only the lambda; the loop below goes on and checks the step
         // count next.
         ASSERT_TRUE(f.s().runOp({{"op", "makeClip"}, {"layerIds", {f.layerId(0)}},
                                  {"fromFrameId", f.frameId(0)}, {"toFrameId", f.frameId(0)}}).ok);
       },
       [](EditingFixture& f) {
         // Guards the clips[0] on the next line.
         ASSERT_EQ(f.doc().clips.size(), 1u);
         ASSERT_TRUE(storePartChoices(f.s(), {{f.doc().clips[0]->id, "bake"}}));
       }},
      {"imported image with a new colour", [](EditingFixture&) {},
       [](EditingFixture& f) {
         // Two opaque pixels, red and blue. Red is in the palette and blue is not, so the import
         // changes the palette as well as the layers, and the one step has to take back both.
         const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
         ASSERT_TRUE(importImageAsLayer(f.s().layerActions(), rgba, 2, 1, "Picture", false));
       }},
      {"new layer", [](EditingFixture&) {}, [](EditingFixture& f) { addLayer(f.s().layerActions()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    // A fresh fixture per case keeps one flow's steps, selection and clipboard out of the next.
    EditingFixture f(sizedArgs(4, 2));
    redInk(f);
    c.setup(f);
    // Counted after the setup, so whatever steps the setup recorded do not matter.
    const std::size_t steps = f.steps();
    const auto before = snapshotOf(f.doc());
    c.run(f);
    ASSERT_EQ(f.steps(), steps + 1) << "one step";
    const auto after = snapshotOf(f.doc());
    // Without a visible change the undo checks below would pass for a flow that did nothing.
    ASSERT_NE(differingFields(before, after), "");

    f.s().undo();
    EXPECT_EQ(differingFields(before, snapshotOf(f.doc())), "") << "undo";
    f.s().redo();
    EXPECT_EQ(differingFields(after, snapshotOf(f.doc())), "") << "redo";
    // The second undo shows that undoing and redoing left the step itself intact. A step that lost
    // or altered its stored state on the way would pass the first undo and fail here.
    f.s().undo();
    EXPECT_EQ(differingFields(before, snapshotOf(f.doc())), "") << "undo again";
  }
}

}  // namespace step_builder_test
