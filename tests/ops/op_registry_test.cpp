/*
 * Pins down three parts of the op layer: the registry that describes each op, the check that turns
 * a wrong parameter key into an error message, and the JSON written for results. The registry
 * feeds the check, since a message lists an op's parameters and the other ops that take the same
 * key, both in registry order. Reordering the registry therefore changes message texts expected
 * here as well as the lookups.
 */
#include "editor/ops/op_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "editor/ops/op_key_check.h"
#include "editor/ops/op_result.h"
#include "editor/ops/op_result_fields.h"

using namespace dad;

namespace {

using Names = std::vector<std::string_view>;

}  // namespace

TEST(OpRegistry, HoldsEveryOpOnceWithItsScopeAndUndoKind) {
  const auto& ops = opRegistry();
  std::set<std::string_view> names;
  // The set drops repeated names, so equal sizes prove that no name occurs twice.
  for (const auto& s : ops) names.insert(s.name);
  EXPECT_EQ(names.size(), ops.size()) << "names are unique";

  // The returned pointer is dereferenced at once, so each op named here has to be in the registry.
  EXPECT_EQ(findOpSpec("addLayer")->scope, OpScope::IntoClipId);
  EXPECT_EQ(findOpSpec("resizeCanvas")->scope, OpScope::AsResizeClip);
  EXPECT_EQ(findOpSpec("setLayerOpacity")->family, OpFamily::Layer);
  EXPECT_EQ(findOpSpec("saveDeformer")->family, OpFamily::Warp);
  EXPECT_EQ(findOpSpec("shadePixels")->family, OpFamily::Draw);
  // renameClip is not scopable although it takes a clipId, because there the clipId is a parameter
  // of its own.
  EXPECT_TRUE(isClipScopableOp("fill"));
  EXPECT_FALSE(isClipScopableOp("addSlice"));
  EXPECT_FALSE(isClipScopableOp("renameClip"));

  // Lookups are by exact name only.
  for (auto name : {"constructor", "toString", "Fill", "fill ", ""})
    EXPECT_EQ(findOpSpec(name), nullptr) << name;
  // Order counts in this comparison, as the same list is printed after "Accepted:" in the key
  // messages.
  EXPECT_EQ(*opParameterKeys("drawPixels"), (Names{"layerId", "frameId", "pixels", "palette"}));
  EXPECT_EQ(*opParameterKeys("resizeClip"),
            (Names{"clipId", "width", "height", "offsetX", "offsetY"}));
}

TEST(OpRegistry, OpsAcceptingAKeyComeInRegistryOrder) {
  // makeClip comes after mergeLayers, so the result is not sorted by name.
  EXPECT_EQ(opsAcceptingKey("layerIds"), (Names{"groupLayers", "mergeLayers", "makeClip"}));
  // fill is missing although it can be scoped to a clip: a scoping clipId is not among an op's own
  // parameters.
  EXPECT_EQ(opsAcceptingKey("clipId"), (Names{"addLayer", "resizeClip", "renameClip"}));
  // A key no op takes gives an empty list, and the message for 'colour' then has no "is accepted
  // by" part.
  EXPECT_EQ(opsAcceptingKey("colour"), Names{});
}

TEST(OpKeyCheck, JsEnumerationOrderPutsIndexKeysFirst) {
  OpJson o = OpJson::object();
  // Whole numbers from 0 to 4294967294 in plain decimal form count as index keys and come first in
  // numeric order. "01" has a leading zero, "-1" a sign, and 4294967295 is one past the largest
  // index, so these stay with the other strings in insertion order.
  for (auto k : {"b", "10", "2", "a", "01", "4294967295", "4294967294", "-1", "0"}) o[k] = 1;
  EXPECT_EQ(jsKeyOrder(o), (std::vector<std::string>{"0", "2", "10", "4294967294", "b", "a", "01",
                                                     "4294967295", "-1"}));
  // A value that is not an object gives no keys, even if it has elements.
  EXPECT_TRUE(jsKeyOrder(OpJson::array({1, 2})).empty());
}

TEST(OpKeyCheck, Messages) {
  struct Case {
    const char* op;
    const char* error;  // empty: accepted
  };
  // A message takes one of three forms: the accepted keys, the same followed by the ops that do
  // take the key, or a hint written for this op and key, which replaces both lists. The hint wins
  // even where another op takes the key, as with height and resizeClip. The last rows pass because
  // without a known op there is no key list to compare with.
  const Case cases[] = {
      {R"({"op":"fill","layerId":"L","frameId":"F","x":0,"y":0,"colour":"#fff"})",
       "unknown parameter 'colour' for op 'fill'. Accepted: layerId, frameId, x, y, color, palette, "
       "mask, sampleAllLayers, symmetry, dither, wrap"},
      {R"({"op":"addSlice","name":"a","x":0,"y":0,"w":1,"h":1,"layerIds":[]})",
       "unknown parameter 'layerIds' for op 'addSlice'. Accepted: name, x, y, w, h, export "
       "('layerIds' is accepted by: groupLayers, mergeLayers, makeClip)"},
      {R"({"op":"addFrame","copyFrom":"F1"})",
       "unknown parameter 'copyFrom' for op 'addFrame' \u2014 to copy a frame's pixels use op "
       "'duplicateFrame'"},
      {R"({"op":"setPlacement","layerId":"L","height":3})",
       "unknown parameter 'height' for op 'setPlacement' \u2014 a placement has no size of its own "
       "\u2014 resize the part's paper with op 'resizeClip'"},
      {R"({"op":"setFrameLayerOrder","frameId":"F","layerId":"L"})",
       "unknown parameter 'layerId' for op 'setFrameLayerOrder' \u2014 setFrameLayerOrder takes the "
       "WHOLE stack: order:[layerId, \u2026] bottom\u2192top (or null to clear); to move one layer "
       "in the BASE order use op 'moveLayer'"},
      {R"({"op":"paintTerrain","terrainId":"t","frameId":"F"})",
       "unknown parameter 'frameId' for op 'paintTerrain' \u2014 a terrain has one cell table for "
       "every frame \u2014 the base block is read per frame at display time"},
      // A hint belongs to its op only: copyFrom on duplicateFrame is the generic form.
      {R"({"op":"duplicateFrame","copyFrom":"F1"})",
       "unknown parameter 'copyFrom' for op 'duplicateFrame'. Accepted: frameId"},
      // The first offending key in enumeration order: the index key "5" before "zeta".
      {R"({"op":"addSlice","zeta":1,"5":2,"name":"a","x":0,"y":0,"w":1,"h":1})",
       "unknown parameter '5' for op 'addSlice'. Accepted: name, x, y, w, h, export"},
      {R"({"op":"addSlice","zeta":1,"yota":2})",
       "unknown parameter 'zeta' for op 'addSlice'. Accepted: name, x, y, w, h, export"},
      // A clipId is not a parameter of a scopable op; the dispatcher removes it first.
      {R"({"op":"fill","clipId":"c"})",
       "unknown parameter 'clipId' for op 'fill'. Accepted: layerId, frameId, x, y, color, palette, "
       "mask, sampleAllLayers, symmetry, dither, wrap ('clipId' is accepted by: addLayer, "
       "resizeClip, renameClip)"},
      {R"({"op":"renameClip","clipId":"c","name":"X"})", ""},
      {R"({"op":"nope","anything":1})", ""},
      {R"({"anything":1})", ""},
      {R"(null)", ""},
  };
  for (const auto& c : cases) {
    // A missing message means the keys are accepted, which value_or turns into the empty string
    // used in the table.
    auto message = validateOpKeys(OpJson::parse(c.op));
    EXPECT_EQ(message.value_or(""), c.error) << c.op;
  }
}

TEST(OpResultJson, KeysInDeclaredOrderAndIntegralNumbers) {
  OpResult made = opSuccess(3).with("layerId", "layer-1").with("index", 2.0);
  // The 2.0 has to print as 2, without a decimal point.
  EXPECT_EQ(jsonText(made.toJson()), R"({"ok":true,"changed":3,"layerId":"layer-1","index":2})");
  // The entry form leaves out "ok", because a transaction states it once for all its results.
  EXPECT_EQ(jsonText(made.toEntryJson()), R"({"changed":3,"layerId":"layer-1","index":2})");
  EXPECT_EQ(jsonText(opError("unknown op: x").toJson()), R"({"ok":false,"error":"unknown op: x"})");

  TransactionResult done;
  done.ok = true;
  done.results = {opSuccess(0).with("sliceId", "s"), opSuccess(5)};
  EXPECT_EQ(jsonText(done.toJson()),
            R"({"ok":true,"results":[{"changed":0,"sliceId":"s"},{"changed":5}]})");
  EXPECT_EQ(transactionCount(done), 2);

  // Relies on ok being false by default. The error and its index are then written in place of the
  // results.
  TransactionResult failed;
  failed.error = "boom";
  failed.failedIndex = 1;
  EXPECT_EQ(jsonText(failed.toJson()), R"({"ok":false,"error":"boom","failedIndex":1})");
  EXPECT_EQ(transactionCount(failed), 1);
}
