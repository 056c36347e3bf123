/*
 * Drives the deformer library through a session fixture with an 8 x 8 canvas. Deformers are stored
 * with the saveDeformer op or from the running warp session, then opened, applied, copied, renamed
 * or deleted by id through f.tweens. Results are read back from the document, the open session in
 * f.transform, the cel pixels and the refresh counter.
 */
#include "editor/state/warp/deformer_library.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/model/record_json.h"
#include "editor/ops/op_result_fields.h"
#include "tests/state/session_fixture.h"

using namespace dad;
using test::SessionFixture;

namespace {

// A one-cell mesh over the 8 x 8 canvas that moves everything dx to the right.
void saveMesh(SessionFixture& f, const std::string& name, int dx = 0) {
  // Corners go row by row, left to right. With dx = 2 they are (2, 0), (10, 0), (2, 8) and (10,
  // 8), a plain shift.
  OpJson points = OpJson::array();
  for (int y : {0, 8})
    for (int x : {0, 8}) points.push_back({{"x", x + dx}, {"y", y}});
  OpJson params = {{"kind", "mesh"}, {"cols", 1}, {"rows", 1}, {"points", points}};
  // A fatal assert returns only from this helper, which must therefore be void; the calling test
  // carries on.
  ASSERT_TRUE(applyOp(f.editor, {{"op", "saveDeformer"}, {"name", name}, {"params", params}}).ok);
}

}  // namespace

TEST(DeformerLibrary, SavedWarpsAreNamedByKindAndCount) {
  SessionFixture f(8, 8);
  // Having nothing to save counts as success, not as an error, and adds no deformer.
  EXPECT_TRUE(saveCurrentDeformer(f.tweens));  // no session: nothing
  EXPECT_TRUE(f.doc().deformers.empty());

  // Three stored deformers make the next one number 4, whatever names they carry.
  for (const char* n : {"a", "b", "c"}) saveMesh(f, n);
  f.paint(*f.layer, f.frame, 1, 1, 4, 4);
  // Set before saving, because the jitter has to end up in the stored params.
  f.jitter = Jitter{1, 9, "noOutline", 2};
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));
  ASSERT_TRUE(saveCurrentDeformer(f.tweens));
  ASSERT_EQ(f.doc().deformers.size(), 4u);
  EXPECT_EQ(f.doc().deformers[3].name, "Mesh 4");
  EXPECT_EQ(f.doc().deformers[3].params.jitter, f.jitter);
  EXPECT_TRUE(f.transform);  // saving keeps the session

  // The last argument is the number already stored, so the name shows one more. A kind without a
  // name of its own, such as "twist", falls back to "Deformer".
  EXPECT_EQ(deformerName(f.tweens.ctx, "bezierMesh", 0), "B\u00e9zier 1");
  EXPECT_EQ(deformerName(f.tweens.ctx, "freeTransform", 1), "Free Transform 2");
  EXPECT_EQ(deformerName(f.tweens.ctx, "twist", 1), "Deformer 2");
  // A text found for the kind's key replaces the English word, and the number still follows it.
  f.tweens.ctx.text = [](std::string_view key) -> std::optional<std::string> {
    if (key == "tool.puppet") return "\u30d1\u30da\u30c3\u30c8";
    return std::nullopt;
  };
  EXPECT_EQ(deformerName(f.tweens.ctx, "puppet", 2), "\u30d1\u30da\u30c3\u30c8 3");
}

TEST(DeformerLibrary, EditingOpensTheWarpOnTheActiveCel) {
  SessionFixture f(8, 8);
  saveMesh(f, "m");
  ASSERT_TRUE(applyOp(f.editor, {{"op", "saveDeformer"},
                                 {"name", "r"},
                                 {"params", {{"kind", "rotate"}, {"degrees", 90}}}})
                  .ok);
  const std::string mesh = f.doc().deformers[0].id;
  const std::string rotate = f.doc().deformers[1].id;
  // A rotate deformer exists but cannot be opened for editing. It fails like an unknown id, and
  // neither call leaves a session behind.
  EXPECT_FALSE(editDeformer(f.tweens, rotate));
  EXPECT_FALSE(editDeformer(f.tweens, "deformer-missing"));
  EXPECT_FALSE(f.transform);

  f.paint(*f.layer, f.frame, 2, 2, 2, 2);
  f.selection = {"2,2", "3,3"};
  // Gives the history an entry, so the empty check at the end proves that opening a warp clears
  // it.
  f.history.past.push_back({});
  ASSERT_TRUE(editDeformer(f.tweens, mesh));
  const WarpSession& s = *f.transform;
  EXPECT_EQ(s.params, f.doc().deformers[0].params);
  EXPECT_EQ(s.targets[0].layerId, *f.layer);
  EXPECT_EQ(s.targets[0].source, f.cel(*f.layer, f.frame));
  EXPECT_EQ(s.frameId, f.frame);
  ASSERT_TRUE(s.maskPoints);
  // The two selected cells become the mask of the session.
  EXPECT_EQ(s.maskPoints->size(), 2u);
  // The pivot is the centre of the 8 x 8 mesh, not of the painted or selected cells.
  EXPECT_EQ(s.pivot, (Point{4, 4}));
  EXPECT_TRUE(f.history.past.empty());
}

TEST(DeformerLibrary, LibraryOpsRefreshTheView) {
  SessionFixture f(8, 8);
  saveMesh(f, "m", 2);
  const std::string id = f.doc().deformers[0].id;
  f.paint(*f.layer, f.frame, 0, 0, 0, 0);
  ASSERT_TRUE(applyDeformerToLayer(f.tweens, id));
  EXPECT_EQ(f.editor.undoStack().size(), 1u);
  // The pixel painted at (0, 0) has moved two to the right, to index 2 of the first row.
  EXPECT_EQ(f.cel(*f.layer, f.frame)[2], 1);

  ASSERT_TRUE(duplicateDeformer(f.tweens, id));
  ASSERT_TRUE(renameDeformer(f.tweens, id, "wobble"));
  EXPECT_EQ(f.doc().deformers[0].name, "wobble");
  ASSERT_TRUE(deleteDeformer(f.tweens, id));
  // Two deformers less the deleted original leaves only the duplicate.
  ASSERT_EQ(f.doc().deformers.size(), 1u);
  int refreshes = f.refreshes;
  // The id is already gone, so the call fails, yet the view is still refreshed exactly once.
  auto missing = deleteDeformer(f.tweens, id);
  EXPECT_FALSE(missing);
  EXPECT_EQ(f.refreshes, refreshes + 1);  // afterwards either way
}
