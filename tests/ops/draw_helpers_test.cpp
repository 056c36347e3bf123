/*
 * Checks the helpers that turn drawing arguments into pixels. Colour values resolve to palette
 * indices under a policy, a dither argument becomes a painter that is asked for an index at each
 * coordinate, and symmetry and wrap arguments become a group and a pair of axes. Flood fill and
 * point plotting then consume these, with -1 from a painter meaning that the pixel is left alone.
 * Images are written as rows of digits, so inputs and expected results can be compared by eye.
 */
#include "editor/ops/draw_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/colour/dither.h"
#include "tests/support/document_builder.h"

namespace draw_helpers_test {

using namespace dad;

namespace {

// The helpers take an op context; these tests hand them a bare document, with every
// command simply applied to it.
class DocumentContext : public OpContext {
 public:
  // Keeps a reference, so the document must outlive the context.
  explicit DocumentContext(Document& doc) : doc_(doc) {}
  Document& doc() override { return doc_; }
  void run(const CommandStep& step) override { step(doc_); }
  // The command takes effect but is not recorded, so these tests see what a helper does to the
  // document and not how it would be undone.
  void apply(Command command) override { command.apply(doc_); }
  void pushApplied(Command) override {}

 private:
  Document& doc_;
};

// Lets a test pass a document where the helper wants a context. Forwarding keeps the argument
// types as they are, so a text, a JSON pointer and nullptr each reach the helper unchanged.
template <class... Args>
auto resolveColor(Document& doc, Args&&... args) {
  DocumentContext context(doc);
  return dad::resolveColor(context, std::forward<Args>(args)...);
}

// The context is gone when this returns, while the painter in the result is called later, so a
// painter must not hold on to the context it was made with.
template <class... Args>
auto ditherPainter(Document& doc, Args&&... args) {
  DocumentContext context(doc);
  return dad::ditherPainter(context, std::forward<Args>(args)...);
}

OpJson J(const char* text) { return OpJson::parse(text); }

// A document whose palette is transparent, black, red, green, blue.
Document paletteDoc() {
  // The position in this list is the palette index that the tests expect: 0 transparent, 1 black,
  // 2 red, 3 green, 4 blue. A newly added colour therefore gets index 5.
  Document doc = test::emptyDocument(8, 8);
  doc.palette->colors = {0, parseColor("#000000"), parseColor("#ff0000"), parseColor("#00ff00"),
                         parseColor("#0000ff")};
  return doc;
}

// Success gives an empty text, so a table of cases can hold "" where no error is expected.
std::string errorOf(const dad::Result<int>& r) {
  const auto* e = (r ? nullptr : &r.error());
  return e ? *e : "";
}

std::string errorOf(const dad::Result<>& r) { return r ? "" : r.error(); }

// Failure gives -100, which no palette index can equal, so a failed call shows up as a mismatch
// instead of a crash.
int indexOf(const dad::Result<int>& r) {
  const int* i = (r ? &*r : nullptr);
  return i ? *i : -100;
}

// Pixels from rows of digits, one digit per pixel.
Pixels grid(const std::vector<std::string>& rows) {
  Pixels out;
  for (const auto& row : rows)
    for (char c : row) out.push_back(static_cast<std::uint8_t>(c - '0'));
  return out;
}

// The reverse of grid(). The width must be above 0 and divide the pixel count, or the loop would
// not advance or would read past the end.
std::vector<std::string> rowsOf(const Pixels& p, int width) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < p.size(); i += static_cast<std::size_t>(width)) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row += static_cast<char>('0' + p[i + static_cast<std::size_t>(x)]);
    out.push_back(row);
  }
  return out;
}

// Expects a symmetry that is valid and in force. Otherwise it records a failure and returns a
// default group, so the calling test goes on to its own checks.
SymmetryGroup groupOf(const char* symmetry, int width, int height) {
  OpJson s = J(symmetry);
  auto r = validateSymmetry(&s, width, height);
  auto* g = (r ? &*r : nullptr);
  EXPECT_TRUE(g && g->has_value()) << symmetry;
  return g && *g ? **g : SymmetryGroup{};
}

}  // namespace

// ---- palette policy --------------------------------------------------------------------------

TEST(PalettePolicy, NamesAndFallback) {
  // Reading the policy cannot fail: an absent argument, an unknown name and a value that is not
  // text all fall back to Add.
  EXPECT_EQ(palettePolicyFrom(nullptr), PalettePolicy::Add);
  OpJson snap = "snap", reject = "reject", add = "add", other = "nearest", number = 1;
  EXPECT_EQ(palettePolicyFrom(&snap), PalettePolicy::Snap);
  EXPECT_EQ(palettePolicyFrom(&reject), PalettePolicy::Reject);
  EXPECT_EQ(palettePolicyFrom(&add), PalettePolicy::Add);
  EXPECT_EQ(palettePolicyFrom(&other), PalettePolicy::Add);
  EXPECT_EQ(palettePolicyFrom(&number), PalettePolicy::Add);
}

TEST(ResolveColor, TransparentValuesGiveZeroUnderEveryPolicyAndAddNothing) {
  for (PalettePolicy policy : {PalettePolicy::Add, PalettePolicy::Snap, PalettePolicy::Reject}) {
    // Two kinds of text end up at index 0: colours whose last two digits, the alpha, are 00, and
    // texts that are not read as a colour, among them the short form "#fff". A fresh document for
    // each case keeps one addition from hiding behind another.
    for (const char* text : {"transparent", "#ff000000", "#12345600", "red", "#fff", ""}) {
      Document doc = paletteDoc();
      EXPECT_EQ(indexOf(resolveColor(doc, std::string_view(text), policy)), 0) << text;
      EXPECT_EQ(doc.palette->colors.size(), 5u) << text;
    }
  }
}

TEST(ResolveColor, PoliciesOnPresentAndMissingColours) {
  Document doc = paletteDoc();
  EXPECT_EQ(indexOf(resolveColor(doc, "#00ff00", PalettePolicy::Reject)), 3);
  // The lookup ignores letter case and a missing "#", although error messages keep the text as
  // written.
  EXPECT_EQ(indexOf(resolveColor(doc, "0000FF", PalettePolicy::Reject)), 4);
  // The message names the colour exactly as written.
  EXPECT_EQ(errorOf(resolveColor(doc, "123456", PalettePolicy::Reject)),
            "color 123456 is not in the palette (palette policy: reject)");
  // Alpha is part of the match: opaque red is in the palette, but half-transparent red is a
  // different colour.
  EXPECT_EQ(errorOf(resolveColor(doc, "#FF000080", PalettePolicy::Reject)),
            "color #FF000080 is not in the palette (palette policy: reject)");
  EXPECT_EQ(doc.palette->colors.size(), 5u);

  EXPECT_EQ(indexOf(resolveColor(doc, "#f01010", PalettePolicy::Snap)), 2);
  EXPECT_EQ(indexOf(resolveColor(doc, "#101010", PalettePolicy::Snap)), 1);
  EXPECT_EQ(doc.palette->colors.size(), 5u);

  // The first call appends the colour at index 5 and the second finds it there, so asking twice
  // does not add it twice.
  EXPECT_EQ(indexOf(resolveColor(doc, "#123456", PalettePolicy::Add)), 5);
  EXPECT_EQ(indexOf(resolveColor(doc, "#123456", PalettePolicy::Add)), 5);
  EXPECT_EQ(indexOf(resolveColor(doc, "#ff000080", PalettePolicy::Add)), 6);
  EXPECT_EQ(indexOf(resolveColor(doc, "#ff0000", PalettePolicy::Add)), 2);
  ASSERT_EQ(doc.palette->colors.size(), 7u);
  EXPECT_EQ(doc.palette->colors[5], parseColor("#123456"));
  EXPECT_EQ(doc.palette->colors[6], parseColor("#ff000080"));
}

TEST(ResolveColor, FullPaletteRefusesOnlyNewColoursUnderAdd) {
  Document doc = paletteDoc();
  // Fills the palette up to 256 entries, the transparent one and 255 others. The red part comes
  // from the current size, so the new entries differ from each other, and none equals #abcdef.
  while (doc.palette->colors.size() < 256)
    doc.palette->colors.push_back(packRgba(static_cast<int>(doc.palette->colors.size()), 1, 2));
  EXPECT_EQ(errorOf(resolveColor(doc, "#abcdef", PalettePolicy::Add)),
            "palette is full (255 opaque colors): remove a color or use palette:'snap'");
  EXPECT_EQ(indexOf(resolveColor(doc, "#00ff00", PalettePolicy::Add)), 3);
  // Snapping needs no free entry, so it still works on a full palette. The result is at least 1:
  // an opaque colour must not snap to the transparent entry.
  EXPECT_GE(indexOf(resolveColor(doc, "#abcdef", PalettePolicy::Snap)), 1);
  EXPECT_EQ(doc.palette->colors.size(), 256u);
}

TEST(ResolveColor, AddReachesTheSharedPaletteOfAView) {
  Document root = paletteDoc();
  Document view = root;  // a view shares the palette record, as part views do
  // The colour has to be appended to the shared palette record. If the view were given a new
  // palette of its own, index 5 would mean nothing in the root document.
  EXPECT_EQ(indexOf(resolveColor(view, "#123456", PalettePolicy::Add)), 5);
  ASSERT_EQ(root.palette->colors.size(), 6u);
  EXPECT_EQ(root.palette->colors[5], parseColor("#123456"));
}

TEST(ResolveColor, JsonValues) {
  Document doc = paletteDoc();
  // An absent colour means transparent, while an explicit JSON null in the table below is an
  // error.
  EXPECT_EQ(indexOf(resolveColor(doc, nullptr, PalettePolicy::Reject)), 0);
  OpJson green = "#00ff00";
  EXPECT_EQ(indexOf(resolveColor(doc, &green, PalettePolicy::Reject)), 3);
  const std::pair<const char*, const char*> bad[] = {
      {"5", "color must be a color string (hex or transparent), got: 5"},
      {"null", "color must be a color string (hex or transparent), got: null"},
      {"true", "color must be a color string (hex or transparent), got: true"},
      {"[\"#ff0000\"]", "color must be a color string (hex or transparent), got: [\"#ff0000\"]"},
      {"{\"r\":1}", "color must be a color string (hex or transparent), got: {\"r\":1}"},
  };
  for (const auto& [value, message] : bad) {
    OpJson v = J(value);
    EXPECT_EQ(errorOf(resolveColor(doc, &v, PalettePolicy::Add)), message);
  }
  OpJson five = 5;
  // The last argument names the parameter in the message, so the user sees which one was wrong;
  // without it the message says "color".
  EXPECT_EQ(errorOf(resolveColor(doc, &five, PalettePolicy::Add, "outline")),
            "outline must be a color string (hex or transparent), got: 5");
  EXPECT_EQ(doc.palette->colors.size(), 5u);
}

// ---- dither ----------------------------------------------------------------------------------

TEST(ValidateDither, Messages) {
  // The pattern is checked before bg, so an unknown pattern without a bg reports the pattern. A
  // missing or null pattern is accepted. For bg it is enough to be text, which is why "red" passes
  // here. The bare string "d12" has no members, so it fails for want of a bg.
  const std::string unknownTail = " (expected d18 | d14 | d12 | d34 | d78)";
  const std::string bg = "dither.bg must be a color string (hex or transparent)";
  const std::pair<const char*, std::string> cases[] = {
      {"null", ""},
      {R"({"bg":"transparent"})", ""},
      {R"({"pattern":null,"bg":"#ff0000"})", ""},
      {R"({"pattern":"d78","bg":"red"})", ""},
      {R"({"pattern":"d12"})", bg},
      {R"({"pattern":"d12","bg":null})", bg},
      {R"({"pattern":"d12","bg":0})", bg},
      {R"({"pattern":"d99","bg":"transparent"})", "unknown dither pattern: d99" + unknownTail},
      {R"({"pattern":"D12","bg":"transparent"})", "unknown dither pattern: D12" + unknownTail},
      {R"({"pattern":12,"bg":"transparent"})", "unknown dither pattern: 12" + unknownTail},
      {R"({"pattern":"d99"})", "unknown dither pattern: d99" + unknownTail},
      {R"("d12")", bg},
  };
  EXPECT_TRUE(validateDither(nullptr).has_value());
  for (const auto& [value, message] : cases) {
    OpJson v = J(value);
    EXPECT_EQ(errorOf(validateDither(&v)), message) << value;
  }
}

TEST(DitherPainter, TransparentBgLeavesNonHitsAndTilesByCanvasCoordinates) {
  // Index 7 lies outside the five-colour palette and still comes back, so the painter hands on the
  // foreground index as given. The coordinates start at -5 to make sure that the pattern also
  // repeats to the left of and above the origin.
  for (std::string_view id : ditherPatternIds) {
    for (const char* bg : {"transparent", "#00000000", "nope"}) {
      Document doc = paletteDoc();
      OpJson d = {{"pattern", std::string(id)}, {"bg", bg}};
      auto r = ditherPainter(doc, &d, 7, PalettePolicy::Reject);
      auto* p = (r ? &*r : nullptr);
      ASSERT_TRUE(p && p->has_value()) << id;
      const DitherTile tile = *ditherTileFor(id);
      for (int y = -5; y < 9; ++y)
        for (int x = -5; x < 9; ++x)
          EXPECT_EQ((**p)(x, y), ditherHit(tile, x, y) ? 7 : -1) << id << " " << x << "," << y;
      EXPECT_EQ(doc.palette->colors.size(), 5u);
    }
  }
}

TEST(DitherPainter, BgResolvesUnderThePolicy) {
  Document doc = paletteDoc();
  // No pattern is given, so the d12 tile applies. It hits half of the pixels, 8 of the 16 in a 4 x
  // 4 block, and the others take blue, index 4.
  OpJson d = J(R"({"bg":"#0000ff"})");
  auto r = ditherPainter(doc, &d, 2, PalettePolicy::Reject);
  auto* p = (r ? &*r : nullptr);
  ASSERT_TRUE(p && p->has_value());
  const DitherTile d12 = *ditherTileFor("d12");
  int hits = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int v = (**p)(x, y);
      EXPECT_EQ(v, ditherHit(d12, x, y) ? 2 : 4);
      hits += v == 2;
    }
  EXPECT_EQ(hits, 8);

  OpJson missing = J(R"({"pattern":"d14","bg":"#123456"})");
  auto rejected = ditherPainter(doc, &missing, 2, PalettePolicy::Reject);
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(rejected.error(),
            "color #123456 is not in the palette (palette policy: reject)");
  EXPECT_EQ(doc.palette->colors.size(), 5u);
  // The palette grows to six colours although the painter has not been called, so bg is resolved
  // when the painter is made and not when pixels are drawn.
  auto added = ditherPainter(doc, &missing, 2, PalettePolicy::Add);
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(doc.palette->colors.size(), 6u);
}

TEST(DitherPainter, AbsentAndBadArguments) {
  Document doc = paletteDoc();
  auto none = ditherPainter(doc, nullptr, 1, PalettePolicy::Add);
  // No dither argument is a success without a painter, so callers must check the inner optional
  // before using it.
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none.value().has_value());

  // These messages lack the list of expected patterns that validateDither adds, so the two sets of
  // texts have to be kept apart.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"pattern":"d99","bg":"transparent"})", "unknown dither pattern: d99"},
      {R"({"pattern":"d12"})", "dither.bg must be a color string (hex or transparent)"},
      {R"({"bg":[1]})", "dither.bg must be a color string (hex or transparent)"},
  };
  for (const auto& [value, message] : cases) {
    OpJson v = J(value);
    auto r = ditherPainter(doc, &v, 1, PalettePolicy::Add);
    ASSERT_FALSE(r.has_value()) << value;
    EXPECT_EQ(r.error(), message);
  }
}

// ---- flood fill ------------------------------------------------------------------------------

TEST(FloodFill, FillsTheFourConnectedRegionOnly) {
  const Pixels p = grid({
      "00100",
      "01010",
      "00110",
      "11000",
  });
  // The first view supplies the pixels to copy and paint, the second decides which pixels are
  // connected; here both are the same image. The seed is (0, 0) and the paint is 7.
  const Pixels out = floodFill(viewOf(p, 5, 4), viewOf(p, 5, 4), 0, 0, 7, nullptr, nullptr, {});
  // The diagonal gap at (2,1)-(1,0) does not leak; (3,0) and (2,1) stay.
  EXPECT_EQ(rowsOf(out, 5), (std::vector<std::string>{"77100", "71010", "77110", "11000"}));
  const Pixels inner = floodFill(viewOf(p, 5, 4), viewOf(p, 5, 4), 2, 1, 7, nullptr, nullptr, {});
  EXPECT_EQ(rowsOf(inner, 5), (std::vector<std::string>{"00100", "01710", "00110", "11000"}));
  // Already the fill colour: nothing changes.
  EXPECT_EQ(floodFill(viewOf(p, 5, 4), viewOf(p, 5, 4), 2, 0, 1, nullptr, nullptr, {}), p);
}

TEST(FloodFill, RegionBufferDecidesTheAreaAndPixelsTakeThePaint) {
  const Pixels pixels = grid({"1111", "1111"});
  const Pixels region = grid({"0030", "0330"});  // e.g. the composite of all layers
  const Pixels out =
      floodFill(viewOf(pixels, 4, 2), viewOf(region, 4, 2), 0, 0, 5, nullptr, nullptr, {});
  // The image is all 1s, so the shape comes from the region's zeros. Column 3 is also 0 in the
  // region, but the 3s cut it off from the seed.
  EXPECT_EQ(rowsOf(out, 4), (std::vector<std::string>{"5511", "5111"}));
}

TEST(FloodFill, MaskActsAsWallsAndAnUnselectedSeedChangesNothing) {
  const Pixels p = grid({"0000", "0000"});
  const Mask mask = grid({"1101", "0001"});
  // The selected pixels in column 3 stay unpainted, because the unselected (2, 0) lies between
  // them and the seed. A mask limits where the fill may travel as well as where it may paint.
  EXPECT_EQ(rowsOf(floodFill(viewOf(p, 4, 2), viewOf(p, 4, 2), 0, 0, 2, &mask, nullptr, {}), 4),
            (std::vector<std::string>{"2200", "0000"}));
  EXPECT_EQ(floodFill(viewOf(p, 4, 2), viewOf(p, 4, 2), 2, 0, 2, &mask, nullptr, {}), p);
  // A mask of the wrong size stops the fill altogether. Ignoring it instead would paint pixels
  // that the user had not selected.
  const Mask wrongSize = grid({"111"});
  EXPECT_EQ(floodFill(viewOf(p, 4, 2), viewOf(p, 4, 2), 0, 0, 2, &wrongSize, nullptr, {}), p);
}

TEST(FloodFill, WrapCrossesEdges) {
  // The four corners are the only zeros and do not touch inside the image. Wrapping in x joins
  // left and right, wrapping in y joins top and bottom, and both together join all four.
  const Pixels p = grid({
      "0110",
      "1111",
      "0110",
  });
  EXPECT_EQ(rowsOf(floodFill(viewOf(p, 4, 3), viewOf(p, 4, 3), 0, 0, 5, nullptr, nullptr, {}), 4),
            (std::vector<std::string>{"5110", "1111", "0110"}));
  EXPECT_EQ(
      rowsOf(floodFill(viewOf(p, 4, 3), viewOf(p, 4, 3), 0, 0, 5, nullptr, nullptr, {true, false}),
             4),
      (std::vector<std::string>{"5115", "1111", "0110"}));
  EXPECT_EQ(
      rowsOf(floodFill(viewOf(p, 4, 3), viewOf(p, 4, 3), 0, 0, 5, nullptr, nullptr, {false, true}),
             4),
      (std::vector<std::string>{"5110", "1111", "5110"}));
  EXPECT_EQ(
      rowsOf(floodFill(viewOf(p, 4, 3), viewOf(p, 4, 3), 0, 0, 5, nullptr, nullptr, {true, true}),
             4),
      (std::vector<std::string>{"5115", "1111", "5115"}));
}

TEST(FloodFill, PainterValuesAndMinusOneLeave) {
  const Pixels p = grid({"000", "000"});
  // Pixels given -1 keep their value but still carry the fill onwards: (0, 0) can be reached from
  // the seed (1, 1) only through such pixels. The paint 9 appears nowhere, because the painter
  // replaces it.
  const Painter checker = [](int x, int y) { return (x + y) % 2 == 0 ? 3 : -1; };
  EXPECT_EQ(rowsOf(floodFill(viewOf(p, 3, 2), viewOf(p, 3, 2), 1, 1, 9, nullptr, &checker, {}), 3),
            (std::vector<std::string>{"303", "030"}));
  // 300 does not fit in a byte and would become 44 if it were cut down to one. It has to be
  // treated as no write, so column 0 stays 0.
  const Painter outOfRange = [](int x, int) { return x == 0 ? 300 : 4; };
  EXPECT_EQ(
      rowsOf(floodFill(viewOf(p, 3, 2), viewOf(p, 3, 2), 0, 0, 9, nullptr, &outOfRange, {}), 3),
      (std::vector<std::string>{"044", "044"}));
}

TEST(FloodFill, BadInputAnswersACopy) {
  const Pixels p = grid({"00", "00"});
  // Without wrapping a seed outside the image is not moved back inside: x = 2 is one past the last
  // column and y = -1 is above the first row.
  EXPECT_EQ(floodFill(viewOf(p, 2, 2), viewOf(p, 2, 2), 2, 0, 1, nullptr, nullptr, {}), p);
  EXPECT_EQ(floodFill(viewOf(p, 2, 2), viewOf(p, 2, 2), 0, -1, 1, nullptr, nullptr, {}), p);
  // A region of another size.
  EXPECT_EQ(floodFill(viewOf(p, 2, 2), viewOf(grid({"0"}), 1, 1), 0, 0, 1, nullptr, nullptr, {}),
            p);
  // An image with a side below 1 has no pixels to copy.
  EXPECT_EQ(floodFill(viewOf(p, 0, 0), viewOf(p, 0, 0), 0, 0, 1, nullptr, nullptr, {}), Pixels{});
}

TEST(FloodFill, LargeAreaNeedsNoRecursion) {
  // A fill that called itself for each of these 1,048,576 pixels could run out of stack. Wrapping
  // is on so that the edges are crossed as well.
  const int w = 1024, h = 1024;
  const Pixels p(static_cast<std::size_t>(w * h), 0);
  const Pixels out =
      floodFill(viewOf(p, w, h), viewOf(p, w, h), 500, 500, 1, nullptr, nullptr, {true, true});
  EXPECT_EQ(out, Pixels(p.size(), 1));
}

// ---- symmetry --------------------------------------------------------------------------------

TEST(ValidateSymmetry, Messages) {
  // The centre is given in half pixels, so on this 32 x 10 canvas the limits are 64 and 20, the
  // far edges included. The checks run in the order ax2, by2, mirrors, and the first failure is
  // the one reported. A value that is not an object reads as having no ax2.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"ax2":65,"by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: 65"},
      {R"({"ax2":-1,"by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: -1"},
      {R"({"ax2":1.5,"by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: 1.5"},
      {R"({"ax2":"3","by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: 3"},
      {R"({"by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: undefined"},
      {R"({"ax2":1e300,"by2":0,"mirrors":["x"]})",
       "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: 1e+300"},
      {R"({"ax2":64,"by2":21,"mirrors":["x"]})",
       "symmetry.by2 must be an integer in 0..20 (doubled pixel units), got: 21"},
      {R"({"ax2":64,"by2":null,"mirrors":["x"]})",
       "symmetry.by2 must be an integer in 0..20 (doubled pixel units), got: null"},
      {R"({"ax2":32,"by2":10,"mirrors":"x"})", "symmetry.mirrors must be an array"},
      {R"({"ax2":32,"by2":10})", "symmetry.mirrors must be an array"},
      {R"({"ax2":32,"by2":10,"mirrors":["x","z"]})", "unknown mirror: z (expected x | y | d | a)"},
      {R"({"ax2":32,"by2":10,"mirrors":["X"]})", "unknown mirror: X (expected x | y | d | a)"},
      {R"({"ax2":32,"by2":10,"mirrors":[1]})", "unknown mirror: 1 (expected x | y | d | a)"},
      {R"("x")", "symmetry.ax2 must be an integer in 0..64 (doubled pixel units), got: undefined"},
  };
  for (const auto& [value, message] : cases) {
    OpJson v = J(value);
    auto r = validateSymmetry(&v, 32, 10);
    ASSERT_FALSE(r.has_value()) << value;
    EXPECT_EQ(r.error(), message);
  }
}

TEST(ValidateSymmetry, GroupsAndNoSymmetry) {
  const auto groupFor = [](const char* value) {
    OpJson v = J(value);
    auto r = validateSymmetry(&v, 8, 8);
    EXPECT_TRUE(r.has_value()) << value;
    auto* g = (r ? &*r : nullptr);
    return g ? *g : std::nullopt;
  };
  EXPECT_FALSE(groupFor("null").has_value());
  EXPECT_FALSE(groupFor(R"({"ax2":8,"by2":8,"mirrors":[]})").has_value());
  // A diagonal about a centre of mixed parity is not in force.
  EXPECT_FALSE(groupFor(R"({"ax2":7,"by2":8,"mirrors":["d"]})").has_value());
  // The count includes the unmoved image, so one mirror gives 2 and two perpendicular mirrors give
  // 4. Mirrors x and d combine into a quarter turn, which brings in the remaining symmetries of a
  // square and makes 8. A diagonal with ax2 = 7 and by2 = 8 would shift pixels by half a pixel, so
  // it yields no group.
  EXPECT_EQ(groupFor(R"({"ax2":0,"by2":16,"mirrors":["x"]})").value_or(SymmetryGroup{}).count, 2);
  EXPECT_EQ(groupFor(R"({"ax2":8,"by2":8,"mirrors":["x","y"]})").value_or(SymmetryGroup{}).count,
            4);
  EXPECT_EQ(groupFor(R"({"ax2":8,"by2":8,"mirrors":["x","d"]})").value_or(SymmetryGroup{}).count,
            8);
  auto absent = validateSymmetry(nullptr, 8, 8);
  ASSERT_TRUE(absent.has_value());
  EXPECT_FALSE(absent.value().has_value());
}

TEST(ValidateSymmetry, CentreOnlyIgnoresMirrors) {
  EXPECT_TRUE(validateSymmetryCentre(J(R"({"ax2":4,"by2":4,"mirrors":"junk"})"), 4, 4).has_value());
  EXPECT_EQ(errorOf(validateSymmetryCentre(J(R"({"ax2":4,"by2":9})"), 4, 4)),
            "symmetry.by2 must be an integer in 0..8 (doubled pixel units), got: 9");
}

TEST(ValidateWrap, Values) {
  EXPECT_TRUE(validateWrap(nullptr).has_value());
  // Absent and null both mean a bounded canvas. The messages below show the value as JSON, so a
  // wrong text appears with its quotes, unlike in the symmetry messages.
  for (const char* ok : {"null", R"("x")", R"("y")", R"("both")"}) {
    OpJson v = J(ok);
    EXPECT_TRUE(validateWrap(&v).has_value()) << ok;
  }
  const std::pair<const char*, const char*> bad[] = {
      {R"("xy")", R"(invalid wrap: "xy". One of: x, y, both (omit for a plain bounded canvas))"},
      {R"("X")", R"(invalid wrap: "X". One of: x, y, both (omit for a plain bounded canvas))"},
      {"true", "invalid wrap: true. One of: x, y, both (omit for a plain bounded canvas)"},
      {R"(["x"])", R"(invalid wrap: ["x"]. One of: x, y, both (omit for a plain bounded canvas))"},
  };
  for (const auto& [value, message] : bad) {
    OpJson v = J(value);
    EXPECT_EQ(errorOf(validateWrap(&v)), message);
  }
  OpJson both = "both", y = "y";
  EXPECT_EQ(wrapAxesFrom(&both), (WrapAxes{true, true}));
  EXPECT_EQ(wrapAxesFrom(&y), (WrapAxes{false, true}));
  EXPECT_EQ(wrapAxesFrom(nullptr), WrapAxes{});
}

TEST(SymmetryPoints, ImagesOriginFirst) {
  // A mirror sends column x to ax2 - 1 - x. With ax2 = 4 column 0 goes to 3, and rows follow by2
  // in the same way, so row 1 goes to 2.
  const SymmetryGroup xy = groupOf(R"({"ax2":4,"by2":4,"mirrors":["x","y"]})", 4, 4);
  std::vector<PixelPoint> images = symmetryPoints(xy, 0, 1, 4, 4, {});
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0], (PixelPoint{0, 1}));
  // Only the first place is fixed, for the original point. The rest are sorted so that the test
  // does not depend on the order of the group.
  std::sort(images.begin(), images.end(),
            [](PixelPoint a, PixelPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  EXPECT_EQ(images, (std::vector<PixelPoint>{{0, 1}, {0, 2}, {3, 1}, {3, 2}}));
  // A centre on a pixel maps that pixel onto itself.
  const SymmetryGroup x = groupOf(R"({"ax2":3,"by2":0,"mirrors":["x"]})", 4, 1);
  EXPECT_EQ(symmetryPoints(x, 1, 0, 4, 1, {}), (std::vector<PixelPoint>{{1, 0}}));
  // About x = 3 the mirror of column 0 is column 5: off a bounded canvas, column 1 when wrapped.
  const SymmetryGroup edge = groupOf(R"({"ax2":6,"by2":0,"mirrors":["x"]})", 4, 1);
  EXPECT_EQ(symmetryPoints(edge, 0, 0, 4, 1, {}), (std::vector<PixelPoint>{{0, 0}}));
  EXPECT_EQ(symmetryPoints(edge, 0, 0, 4, 1, {true, false}),
            (std::vector<PixelPoint>{{0, 0}, {1, 0}}));
  EXPECT_EQ(symmetryPoints(std::nullopt, 2, 3, 4, 4, {}), (std::vector<PixelPoint>{{2, 3}}));
  EXPECT_TRUE(symmetryPoints(std::nullopt, 5, 0, 4, 4, {}).empty());
}

// ---- plotting --------------------------------------------------------------------------------

TEST(PlotPoints, OrderOwnIndexClippingAndWrap) {
  Pixels buf = grid({"0000", "0000"});
  // The third value is the point's own index, and without one the point takes the paint 2.
  // Bounded, the last three points fall outside and vanish. With x wrapped, (4, 1) lands on column
  // 0 and (-1, 1) on column 3. With y wrapped too, (0, 5) lands on row 1 and overwrites the 2 in
  // column 0 with 7.
  const std::vector<PlotPoint> points = {
      {0, 0, std::nullopt}, {1, 0, 6},  {1, 0, std::nullopt},  // later point wins
      {4, 1, std::nullopt}, {-1, 1, 8}, {0, 5, 7}};
  plotPoints(viewOf(buf, 4, 2), points, 2, std::nullopt, nullptr, {});
  EXPECT_EQ(rowsOf(buf, 4), (std::vector<std::string>{"2200", "0000"}));

  Pixels wrapped = grid({"0000", "0000"});
  plotPoints(viewOf(wrapped, 4, 2), points, 2, std::nullopt, nullptr, {true, false});
  EXPECT_EQ(rowsOf(wrapped, 4), (std::vector<std::string>{"2200", "2008"}));

  Pixels both = grid({"0000", "0000"});
  plotPoints(viewOf(both, 4, 2), points, 2, std::nullopt, nullptr, {true, true});
  EXPECT_EQ(rowsOf(both, 4), (std::vector<std::string>{"2200", "7008"}));

  Pixels bad = grid({"000"});
  // A view of width 0 has no pixels, so the buffer behind it must stay untouched although it holds
  // three bytes.
  plotPoints(viewOf(bad, 0, 1), points, 2, std::nullopt, nullptr, {});
  EXPECT_EQ(bad, grid({"000"}));
}

TEST(PlotPoints, SymmetryWritesEveryImageWithItsOwnPainterValue) {
  const SymmetryGroup x = groupOf(R"({"ax2":8,"by2":0,"mirrors":["x"]})", 8, 2);
  // The painter is asked at each image, so a pattern stays anchored to the canvas.
  const Painter byColumn = [](int px, int) { return px < 4 ? 1 : (px == 7 ? -1 : 3); };
  Pixels buf = grid({"55555555", "55555555"});
  // Column x mirrors to 7 - x. Point (0, 0) writes 1, while its image at column 7 gets -1 and
  // keeps the 5. Point (1, 1) writes 1, and its image at column 6 writes 3. Point (9, 1) and its
  // image at -2 are both off the canvas.
  plotPoints(viewOf(buf, 8, 2), std::vector<PixelPoint>{{0, 0}, {1, 1}, {9, 1}}, 2, x, &byColumn,
             {});
  EXPECT_EQ(rowsOf(buf, 8), (std::vector<std::string>{"15555555", "51555535"}));

  // Own indices follow the point to its images; wrapping happens before mirroring.
  Pixels own = grid({"00000000", "00000000"});
  // Column -1 wraps to 7 and mirrors to 0, and both take the point's own index 4. Column 2 mirrors
  // to 5, and both take the paint 2.
  plotPoints(viewOf(own, 8, 2), std::vector<PlotPoint>{{-1, 0, 4}, {2, 1, std::nullopt}}, 2, x,
             nullptr, {true, false});
  EXPECT_EQ(rowsOf(own, 8), (std::vector<std::string>{"40000004", "00200200"}));
}

TEST(PlotPoints, DitherPainterOverAShapeLeavesNonHits) {
  Document doc = paletteDoc();
  OpJson d = J(R"({"pattern":"d12","bg":"transparent"})");
  auto r = ditherPainter(doc, &d, 3, PalettePolicy::Add);
  ASSERT_TRUE(r.has_value());
  const Painter painter = *r.value();
  std::vector<PixelPoint> rect;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) rect.push_back({x, y});
  // The buffer starts at 1, not 0, so a pixel that was left alone can be told from one that was
  // cleared.
  Pixels buf(16, 1);
  plotPoints(viewOf(buf, 4, 4), rect, 3, std::nullopt, &painter, {});
  const DitherTile d12 = *ditherTileFor("d12");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(buf[static_cast<std::size_t>(y * 4 + x)], ditherHit(d12, x, y) ? 3 : 1);
}

}  // namespace draw_helpers_test
