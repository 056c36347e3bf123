/*
 * Checks how internal error messages become texts for the user. A translator tries its patterns in
 * order, takes names and numbers out of the first one that matches, and puts them into an entry of
 * the string table it is given. A message that matches nothing comes back unchanged. Op, terrain
 * and autotile errors have separate translators, and all are run here through one function pointer
 * type over one list of cases.
 */
#include "editor/strings/op_error_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dad::strings {
namespace {

using Translator = std::string (*)(std::string_view, const StringTable&);

// One row holds the translator to call, the raw message and the full text wanted from the English
// table. Comparing whole texts also shows when an argument is lost or lands in the wrong place.
struct Case {
  Translator translate;
  const char* message;
  const char* expected;  // English
};

// Names are taken whole, even when they hold the characters that surround them. In "layer is
// locked: Hero: arm" the name is everything after the first colon and space, "Hero: arm". In the
// tag message the name runs to the last quote before the colon, so a tag called say "hi" keeps its
// inner quotes.
TEST(OpErrorTranslation, PatternsTurnMessagesIntoTableTexts) {
  const Translator op = translateOpError;
  // Terrain patterns do not cover the op errors: a locked layer message sent through this
  // translator comes back as it was. The caller therefore has to choose the translator that fits
  // the operation.
  const Translator terrain = translateTerrainError;
  const Translator autotile = translateAutotileError;
  // Expected texts show which parts of a message are used. The base block's position, negative or
  // not, is matched but dropped, while its size stays: "32x48 ... at (-2, 0)" becomes "The 32x48
  // base block". These patterns must also reach the end of the message, so one added "!" or " now"
  // leaves it untranslated. The autotile ratio swaps the letter x for a multiplication sign, 40x40
  // to 40×40; the terrain text keeps the x.
  const std::vector<Case> cases = {
      // Op errors, in pattern order.
      {op, "layer is locked: Hero", "Layer \"Hero\" is locked — click the padlock to unlock it"},
      {op, "layer is locked: Hero: arm", "Layer \"Hero: arm\" is locked — click the padlock to unlock it"},
      {op, "layer is locked by a parent group: Arm", "Layer \"Arm\" is locked by its parent group"},
      {op, "tween-derived cel (tweenId=t1): bake the span first",
       "Tween-derived cels are locked — bake the span first"},
      {op, "placement cels are pixel-locked (clipId=c1)",
       "Instances cannot be drawn on — draw inside the symbol, or bake it first"},
      {op, "op 'addFrame' is not available inside a part — leave the part first",
       "This is not available inside a symbol — leave the symbol first"},
      {op, "duplicate part name: Tree", "A symbol named “Tree” already exists"},
      {op, "would split tag \"walk\": drop the block outside it",
       "This move would split tag \"walk\" — drop the block outside it"},
      {op, "moveFrames would split tag \"say \"hi\"\": drop the block outside it",
       "This move would split tag \"say \"hi\"\" — drop the block outside it"},
      {op, "deleteFrames would change tween span t3: bake it first",
       "This would change a tween span's frame sequence — bake the span first"},
      {op, "moveFrames would change placement \"Tree\": bake it first",
       "This would change what the instance \"Tree\" shows — bake it first"},
      {op, "palette is full (255 opaque colors): remove a color first",
       "The palette is full (255 opaque colors) — remove a color first"},
      {op, "cannot paste cels into a group: Body", "Cannot paste into a group: Body"},
      {op, "cannot paste layers into a group: Body", "Cannot paste into a group: Body"},
      // Anchors: the locked pattern must start the message.
      {op, "x layer is locked: a", "x layer is locked: a"},
      {op, "palette is full (many opaque colors)", "palette is full (many opaque colors)"},
      {op, "cannot paste frames into a group: Body", "cannot paste frames into a group: Body"},
      // First match wins: a locked message that mentions a tween span stays a locked message.
      {op, "layer is locked: would change tween span",
       "Layer \"would change tween span\" is locked — click the padlock to unlock it"},
      {op, "tween-derived cel would change tween span",
       "Tween-derived cels are locked — bake the span first"},
      // Unknown messages pass unchanged.
      {op, "unknown layer: L9", "unknown layer: L9"},
      {op, "", ""},
      // Terrain.
      {terrain, "the tile size must be even (got 7px)",
       "The tile size must be even (7px) — a quadrant is half a tile"},
      {terrain, "the tile size must be an integer >= 4px (got 2)", "The tile size must be at least 4px"},
      {terrain, "unknown base layer: L3", "The base layer no longer exists: L3"},
      {terrain, "the base layer must be an image layer: Group 1",
       "The base must be an ordinary layer (\"Group 1\" cannot be one)"},
      {terrain, "the 32x48 base block at (-2, 0) is not fully on the canvas",
       "The 32x48 base block is not fully on the canvas"},
      {terrain, "the 32x48 base block at (4, -16) is not fully on the canvas",
       "The 32x48 base block is not fully on the canvas"},
      {terrain, "the 32x48 base block at (4, 16) is not fully on the canvas!",
       "the 32x48 base block at (4, 16) is not fully on the canvas!"},
      {terrain, "layer is locked: Hero", "layer is locked: Hero"},
      // Autotile.
      {autotile, "unknown slice: s7", "No such slice: s7"},
      {autotile, "slice \"base\" is not fully on the canvas — the whole 2:3 block must be inside it",
       "Slice \"base\" hangs off the canvas — the whole 2:3 block has to be inside it"},
      {autotile, "the autotile base must be 2:3 (got 40x40)", "The base has to be 2:3 (it is 40×40)"},
      {autotile, "the autotile base must be 2:3 (got 40x40) now",
       "the autotile base must be 2:3 (got 40x40) now"},
      {autotile, "the tile size must be even (got 9px) — a quadrant is t/2",
       "The tile size is odd (9px) — a quadrant is t/2, so it has to be even"},
      {autotile, "slice base is not fully on the canvas", "slice base is not fully on the canvas"},
  };
  const StringTable& table = stringTable(Language::En);
  // The raw message is printed on a failure because several rows share the same expected text.
  for (const Case& c : cases) EXPECT_EQ(c.translate(c.message, table), c.expected) << c.message;
}

// The patterns read the English message whatever the table's language; the language decides just
// the text that the arguments go into.
TEST(OpErrorTranslation, ArgumentsReachTheJapaneseTexts) {
  const StringTable& table = stringTable(Language::Ja);
  // A name outside ASCII must pass through byte for byte, here from the end of the message into
  // the middle of the sentence.
  EXPECT_EQ(translateOpError("layer is locked: 線画", table),
            "レイヤー「線画」はロックされています — 鍵をクリックして解除できます");
  // Both sizes of the block have to arrive in order, width before height, with the position left
  // out as in English.
  EXPECT_EQ(translateTerrainError("the 16x24 base block at (-8, -8) is not fully on the canvas", table),
            "16x24 のベースブロックがキャンバスに収まっていません");
  EXPECT_EQ(translateAutotileError("unknown slice: s1", table), "スライスがありません: s1");
}

}  // namespace
}  // namespace dad::strings
