// The window's own ops on how a document is shown: the palette variant and the drawing
// symmetry. Direct changes with the op table's checks, and out of the agents' reach.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/ops/part_context.h"
#include "editor/ops/view_ops.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace view_ops_test {

using namespace dad;
using dad::test::differingFields;
using dad::test::snapshotOf;

namespace {

// Malformed JSON makes parse throw, so a typo in a case fails its test instead of reaching the op
// as an empty value.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// 5x4, one layer and frame, variants night and day, part clip-A.
Document shownDocument() {
  // The sizes set the symmetry limits the tests rely on, since coordinates run from 0 to twice the
  // side: 5x4 allows ax2 0..10 and by2 0..8, while the 2x2 part allows only 0..4. Resizing either
  // one breaks the expected errors.
  Document doc = test::emptyDocument(5, 4);
  doc.palette->colors = {0, 0xff0000ffu};
  doc.palette->variants = std::vector<PaletteVariant>{{"night", "Night", {}}, {"day", "Day", {}}};
  test::addFrame(doc, "F1");
  test::addLayer(doc, "L1", "Ink");
  Clip& clip = *test::addClip(doc, "clip-A", "A", 2, 2);
  test::addFrame(clip, "PF");
  test::addLayer(clip, "PL", "Part layer");
  return doc;
}

}  // namespace

TEST(ViewOps, ChangeTheDocumentDirectly) {
  struct Case {
    const char* op;
    // Compared with the whole differingFields result, so a change to a second field fails the case
    // too.
    const char* changed;  // the document field the op changes
  };
  const Case cases[] = {
      {R"({"op":"setActiveVariant","variantId":"day"})", "palette"},
      {R"({"op":"setSymmetry","symmetry":{"ax2":5,"by2":4,"mirrors":["x","y"]}})", "symmetry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // A new editor per case starts at revision 0, which is what lets the check below expect
    // exactly 1.
    Editor editor(shownDocument());
    const auto before = snapshotOf(editor.doc());
    OpResult r = applyViewOp(editor, J(c.op));
    // A failed ASSERT leaves the whole test, so the remaining cases do not run; the error text is
    // printed to show why.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), c.changed);
    EXPECT_FALSE(editor.canUndo()) << "no undo step";
    EXPECT_EQ(editor.revision(), 1) << "the revision rises once";
  }
}

// Each value is set before it is cleared, so the null steps prove a real reset rather than a field
// that was empty all along.
TEST(ViewOps, SetAndClearTheValue) {
  Editor editor(shownDocument());
  ASSERT_TRUE(applyViewOp(editor, J(R"({"op":"setActiveVariant","variantId":"night"})")).ok);
  EXPECT_EQ(editor.doc().palette->activeVariantId, "night");
  ASSERT_TRUE(applyViewOp(editor, J(R"({"op":"setActiveVariant","variantId":null})")).ok);
  EXPECT_EQ(editor.doc().palette->activeVariantId, std::nullopt);

  // by2 8 is twice the height of 4, the highest value in range, so this also shows that the upper
  // limit is inclusive.
  ASSERT_TRUE(applyViewOp(editor, J(R"({"op":"setSymmetry","symmetry":{"ax2":3,"by2":8,"mirrors":["d"]}})")).ok);
  EXPECT_EQ(editor.doc().symmetry, (Symmetry{3, 8, {"d"}}));
  // symmetryArgument gives back the JSON shape that setSymmetry takes, with null for no symmetry,
  // so its result can be sent as the op's argument.
  EXPECT_EQ(symmetryArgument(editor.doc().symmetry), J(R"({"ax2":3,"by2":8,"mirrors":["d"]})"));
  ASSERT_TRUE(applyViewOp(editor, J(R"({"op":"setSymmetry","symmetry":null})")).ok);
  EXPECT_EQ(editor.doc().symmetry, std::nullopt);
  EXPECT_EQ(symmetryArgument(std::nullopt), OpJson(nullptr));
}

TEST(ViewOps, BadInputChangesNothing) {
  struct Case {
    const char* op;
    const char* error;
  };
  // The cases with a wrong parameter name also lack the right one, and the error names the unknown
  // parameter, so that check comes first. An ax2 of 11 is one past 2 * 5.
  const Case cases[] = {
      {R"({"op":"setActiveVariant","variantId":"noon"})", "unknown variant: noon"},
      {R"({"op":"setActiveVariant","variantId":7})", "unknown variant: 7"},
      {R"({"op":"setActiveVariant","id":"day"})",
       "unknown parameter 'id' for op 'setActiveVariant'. Accepted: variantId"},
      {R"({"op":"setSymmetry","symmetry":{"ax2":11,"by2":4,"mirrors":["x"]}})",
       "symmetry.ax2 must be an integer in 0..10 (doubled pixel units), got: 11"},
      {R"({"op":"setSymmetry","symmetry":{"ax2":5,"by2":4,"mirrors":"x"}})", "symmetry.mirrors must be an array"},
      {R"({"op":"setSymmetry","symmetry":{"ax2":5,"by2":4,"mirrors":["x","z"]}})",
       "unknown mirror: z (expected x | y | d | a)"},
      {R"({"op":"setSymmetry","mirrors":["x"]})", "unknown parameter 'mirrors' for op 'setSymmetry'. Accepted: symmetry"},
      {R"({"op":"drawPixels","layerId":"L1","pixels":[]})", "unknown op: drawPixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Editor editor(shownDocument());
    const auto before = snapshotOf(editor.doc());
    OpResult r = applyViewOp(editor, J(c.op));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "");
    // Catches what the snapshots cannot: a change that was made and then put back would still have
    // raised the revision.
    EXPECT_EQ(editor.revision(), 0);
  }
}

// The agents' op table does not hold them.
TEST(ViewOps, AgentsCannotRunThem) {
  // Both requests are well formed and succeed through applyViewOp, so a refusal here can only come
  // from the op's name.
  for (const char* op : {R"({"op":"setActiveVariant","variantId":"day"})",
                         R"({"op":"setSymmetry","symmetry":null})"}) {
    Editor editor(shownDocument());
    OpResult r = applyOp(editor, J(op));
    EXPECT_FALSE(r.ok);
    // rfind with position 0 can match only at the start, so this is a prefix test; any other text
    // gives npos.
    EXPECT_EQ(r.error.rfind("unknown op: ", 0), 0u) << r.error;
    EXPECT_EQ(findOpSpec(J(op)["op"].get<std::string>()), nullptr);
  }
}

// A part shows no symmetry of its own: on a part's context the op leaves the document's
// symmetry alone. The variant is the document's palette, which the part shares.
TEST(ViewOps, OnAPart) {
  Editor editor(shownDocument());
  ClipOpContext part(editor, "clip-A");
  // ax2 2 lies within the part's 0..4, so the op reports success even though nothing is stored.
  // The 5 tried next would fit the 5-wide document but not the 2-wide part.
  ASSERT_TRUE(applyViewOp(part, J(R"({"op":"setSymmetry","symmetry":{"ax2":2,"by2":2,"mirrors":["x"]}})")).ok);
  EXPECT_EQ(editor.doc().symmetry, std::nullopt);
  // Checked against the part's own canvas.
  EXPECT_FALSE(applyViewOp(part, J(R"({"op":"setSymmetry","symmetry":{"ax2":5,"by2":2,"mirrors":["x"]}})")).ok);
  ASSERT_TRUE(applyViewOp(part, J(R"({"op":"setActiveVariant","variantId":"night"})")).ok);
  // Read from the editor's document, not the part, to show that the change reached the shared
  // palette.
  EXPECT_EQ(editor.doc().palette->activeVariantId, "night");
  EXPECT_FALSE(editor.canUndo());
}

}  // namespace view_ops_test
