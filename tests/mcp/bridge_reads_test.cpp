/*
 * Checks what the bridge tells an agent about the open documents: descriptions, style files,
 * screenshots, sprite sheets, the reference image and the file methods. The fixture supplies the
 * window's side as plain data and functions that a test can set, replace or remove, which is how
 * an absent service is played. Many tests ask for the same thing as a tool call and as a direct
 * method, since the tool wraps the method's value in image and text content. Images are decoded
 * again and compared by pixel, and object keys are compared in order.
 */
#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/core/values/base64.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/export/png_codec.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/palette/palette_actions.h"
#include "tests/core/sample_documents.h"
#include "tests/mcp/mcp_fixture.h"

namespace dad {
namespace {

using test::McpFixture;

// Gives the keys in the order the object holds them. The expected lists in these tests are not
// alphabetical, so they rely on Json keeping insertion order.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The argument must be a string of decodable base64, as the decoded result is dereferenced
// unchecked. A bad PNG is reported through the ok field, which callers test before reading pixels.
DecodedPng decoded(const Json& base64) {
  return decodePng(*base64DecodeForgiving(base64.get<std::string>()));
}

// The ids are those the fixture gives its shown and its background document. documentPath repeats
// the path of the active tab, so a test that wants an unsaved document must clear both.
DescribeContext twoTabs() {
  DescribeContext context;
  context.documentPath = "/art/a.quv";
  context.tabs.push_back({"tab-1", "a", true, "/art/a.quv", true});
  context.tabs.push_back({"tab-2", "b", false, "/art/b.quv", false});
  context.reference = ReferenceSummary{"rough", 64, 32, PlacedImage{1, 2, 0.5, 0.5, false, true, true}};
  return context;
}

TEST(BridgeDescribe, TheActiveTabCarriesTheUsersView) {
  McpFixture m;
  m.context = twoTabs();
  m.f.s().setSelection({"2,3", "4,3"});
  m.f.s().setCurrentColor("#102030");
  const Json d = m.method("describe");
  std::vector<std::string> keys = keysOf(d);
  const std::vector<std::string> tail = {"activeLayerId", "activeFrameId", "selection", "brushes",
                                         "activeColor",   "document",      "documentId", "tabs",
                                         "reference"};
  // The tail is compared on its own because the keys before it come from the document. The length
  // check comes first: with fewer keys the iterator below would start before the beginning.
  ASSERT_GE(keys.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(keys.end() - static_cast<long>(tail.size()), keys.end()), tail);
  EXPECT_EQ(d["activeLayerId"], m.host.getActive().layerId);
  EXPECT_EQ(d["selection"]["count"], 2);
  // Bounds include both ends: from x 2 to x 4 is 4 - 2 + 1 = 3 wide. The unselected cell between
  // the two lies within the bounds but is not in the count of 2.
  EXPECT_EQ(d["selection"]["bounds"], (Json{{"x", 2}, {"y", 3}, {"w", 3}, {"h", 1}}));
  EXPECT_EQ(d["selection"]["points"][1], (Json{{"x", 4}, {"y", 3}}));
  EXPECT_EQ(d["activeColor"]["fg"], "#102030");
  EXPECT_EQ(d["document"], (Json{{"path", "/art/a.quv"}, {"dirty", true}}));
  EXPECT_EQ(d["documentId"], "tab-1");
  EXPECT_EQ(d["tabs"].size(), 2u);
  EXPECT_EQ(d["tabs"][1]["path"], "/art/b.quv");
  EXPECT_EQ(d["reference"]["name"], "rough");
  EXPECT_EQ(d["reference"]["placed"]["desaturate"], true);
  EXPECT_FALSE(d.contains("style"));  // no style files service
}

TEST(BridgeDescribe, ABackgroundTabHasNoViewOfItsOwn) {
  McpFixture m;
  m.context = twoTabs();
  m.f.s().setSelection({"1,1"});
  const Json d = m.method("describe", Json{{"documentId", "tab-2"}});
  // A background tab has no active layer or frame of its own, so the first of each stands in.
  EXPECT_EQ(d["activeLayerId"], m.background->doc().layers.front()->id);
  EXPECT_EQ(d["activeFrameId"], m.background->doc().frames.front()->id);
  // The user's selection was set above, on the shown document. It must come out as null here and
  // not leak into another tab's description.
  EXPECT_EQ(d["selection"], nullptr);
  EXPECT_EQ(d["reference"], nullptr);
  EXPECT_EQ(d["documentId"], "tab-2");
  EXPECT_EQ(d["document"], (Json{{"path", "/art/b.quv"}, {"dirty", false}}));
  EXPECT_EQ(d["width"], 8);

  // Without the window's context there are no tabs to list, and the keys are left out rather than
  // set to null.
  m.context.reset();
  const Json bare = m.method("describe");
  EXPECT_FALSE(bare.contains("tabs"));
  EXPECT_FALSE(bare.contains("documentId"));
}

struct StyleFixture : McpFixture {
  std::vector<std::string> anchors;
  StyleFixture() {
    context = twoTabs();
    // Answers nearest file first, the order the bridge relies on when rules conflict, and records
    // the anchor so that tests can see which document's path was used.
    services.findStyleFiles = [this](const std::string& anchor) {
      anchors.push_back(anchor);
      return std::vector<StyleFile>{{"/art/VEVURORU.md", kNear}, {"/VEVURORU.md", kFar}};
    };
  }
  // The two files overlap on purpose. Both set from, which shows who wins; size is in the far one
  // alone, which shows the filling in; and both list hero.quv, which must become two different
  // paths.
  static constexpr const char* kNear = "---\nfrom: near\ncanon: [hero.quv, /abs/x.quv]\n---\nbody";
  static constexpr const char* kFar = "---\nfrom: far\nsize: 16\ncanon: [hero.quv]\n---\n";
};

TEST(BridgeStyle, DescribeSummarisesTheCascadeNearestFirst) {
  StyleFixture m;
  const Json style = m.method("describe", Json{{"documentId", "tab-2"}})["style"];
  // The anchor is the path of the named tab, not that of the active one.
  EXPECT_EQ(m.anchors, (std::vector<std::string>{"/art/b.quv"}));
  EXPECT_EQ(keysOf(style), (std::vector<std::string>{"paths", "rules", "canon", "templates", "note"}));
  EXPECT_EQ(style["paths"], (Json::array({"/art/VEVURORU.md", "/VEVURORU.md"})));
  EXPECT_EQ(style["rules"]["from"], "near");  // the nearest file wins
  EXPECT_EQ(style["rules"]["size"], 16);       // and the farther one fills in
  // A relative canon entry is resolved against the folder of the file that lists it, so hero.quv
  // becomes /art/hero.quv for the near file and /hero.quv for the far one. The absolute path stays
  // as it is.
  EXPECT_EQ(style["canon"], (Json::array({"/art/hero.quv", "/abs/x.quv", "/hero.quv"})));

  m.services.findStyleFiles = [](const std::string&) -> std::vector<StyleFile> {
    throw std::runtime_error("boom");
  };
  // A failing lookup costs the description just its style key, so the rest stays usable, while
  // readStyle, which was asked for nothing else, passes the error on.
  EXPECT_FALSE(m.method("describe").contains("style"));
  EXPECT_EQ(m.failure("readStyle", Json::object()), "boom");
}

TEST(BridgeStyle, ReadStyleGivesTheFilesOrOneOfThem) {
  StyleFixture m;
  EXPECT_EQ(m.method("readStyle"),
            std::string("=== /art/VEVURORU.md (nearest — wins on conflicts) ===\n") +
                StyleFixture::kNear + "\n\n=== /VEVURORU.md ===\n" + StyleFixture::kFar);
  EXPECT_EQ(m.method("readStyle", Json{{"path", "/VEVURORU.md"}}),
            std::string("=== /VEVURORU.md ===\n") + StyleFixture::kFar);
  // A path is accepted only if the lookup listed it for this document; the refusal names the paths
  // that can be read.
  EXPECT_EQ(m.failure("readStyle", Json{{"path", "/etc/passwd"}}),
            "not a style file of this document: /etc/passwd — quv_read_style reads only the "
            "files listed in quv_describe.style.paths (nearest-first: /art/VEVURORU.md, "
            "/VEVURORU.md)");

  // A never-saved document has no anchor: a notice, not an error.
  m.context->tabs[0].path.reset();
  m.context->documentPath.reset();
  // The earlier calls left anchors behind. Clearing them lets the last check show that, without a
  // path, the lookup is not called at all.
  m.anchors.clear();
  const Json tool = m.tool("quv_read_style");
  EXPECT_FALSE(tool.contains("isError"));
  EXPECT_EQ(McpFixture::text(tool).rfind("No style defined: this document has no VEVURORU.md", 0), 0u);
  EXPECT_TRUE(m.anchors.empty());
  EXPECT_FALSE(m.method("describe").contains("style"));
}

// quv_describe writes its text without building the value: it must be the very text of
// the value the bridge's describe answers, on the largest document (its 32 linked layers
// give 32 sets of 64 frames) and with everything the window adds (selection, brushes,
// tabs, reference, style, another tab named, a part, a tween and a tag).
TEST(BridgeDescribe, TheToolsTextIsTheDescriptionsJsonText) {
  // An ASSERT in a lambda leaves the lambda and not the test, so a failed comparison does not stop
  // the ones after it.
  const auto same = [](McpFixture& m, const Json& args) {
    const Json tool = m.tool("quv_describe", args);
    ASSERT_FALSE(tool.contains("isError")) << McpFixture::text(tool);
    EXPECT_EQ(McpFixture::text(tool), jsonText(m.method("describe", args)));
  };
  {
    SCOPED_TRACE("the maximal document");
    McpFixture m;
    m.f.s().rootEditor().reset(samples::maximalDocument(true));
    // Taken again after the reset, so that both sides of the comparison read through a host made
    // for the new document.
    m.host = m.f.s().bridgeHost();
    same(m, Json::object());
    EXPECT_EQ(m.method("describe")["links"].size(), 32u);
  }
  {
    SCOPED_TRACE("the window's additions");
    StyleFixture m;
    m.f.s().setSelection({"2,3", "4,3"});
    m.f.s().setCurrentColor("#102030");
    // Checks each op as it runs. A step that quietly failed would leave its part of the
    // description empty, and the comparison would pass without testing it.
    const auto run = [&m](Json op) {
      const OpResult result = m.f.s().runOp(op);
      ASSERT_TRUE(result.ok) << op.dump() << ": " << result.error;
    };
    // Two more frames make three: the link below joins frames 1 and 2 to frame 0.
    run({{"op", "addFrame"}});
    run({{"op", "addFrame"}});
    const std::string layer = m.f.layerId(0);
    run({{"op", "linkCels"}, {"layerId", layer}, {"frameIds", {m.f.frameId(1), m.f.frameId(2)}}, {"sourceFrameId", m.f.frameId(0)}});
    // The values from here on are picked for what is hard to write alike twice: fractions such as
    // 33.25 and 0.35, quotes, a non-ASCII letter, a newline and a tab in names, and a colour with
    // alpha.
    run({{"op", "setFrameDuration"}, {"frameId", m.f.frameId(1)}, {"durationMs", 33.25}});
    run({{"op", "addTag"}, {"name", "walk \"quoted\" \u00e9\n"}, {"fromFrameId", m.f.frameId(0)}, {"toFrameId", m.f.frameId(1)}});
    run({{"op", "addLayer"}, {"name", "tab\there"}});
    run({{"op", "setLayerOpacity"}, {"layerId", layer}, {"opacity", 0.35}});
    run({{"op", "addPaletteColor"}, {"color", "#ff0000"}});
    run({{"op", "addPaletteColor"}, {"color", "#00ff0080"}});
    run({{"op", "addRamp"}, {"name", "skin"}, {"indices", {1, 2}}});
    m.f.paint(layer, m.f.frameId(0), 2, 3, 1);
    run({{"op", "addSlice"}, {"name", "head"}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}});
    run({{"op", "makeClip"}, {"layerIds", {layer}}, {"fromFrameId", m.f.frameId(0)}, {"toFrameId", m.f.frameId(1)}, {"name", "part"}});
    // Makes sure there is a part to describe before the texts are compared.
    ASSERT_EQ(m.method("describe")["clips"].size(), 1u);
    same(m, Json::object());
    same(m, Json{{"documentId", "tab-2"}});
  }
}

TEST(BridgeScreenshot, TheFactorIsCappedAndTheSizesFollow) {
  struct Row {
    int width, height;
    std::optional<double> scale;
    int factor;
  };
  // No scale gives 8, so 32 becomes 256. An asked 32 on a 200 x 100 document is cut to 5, giving
  // 1000 x 500. Zero is raised to 1, and 2.7 is cut down to the whole factor 2.
  for (const Row& row : {Row{32, 32, std::nullopt, 8}, Row{200, 100, 32, 5}, Row{32, 32, 0, 1},
                         Row{32, 32, 2.7, 2}}) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    McpFixture m(row.width, row.height);
    Json args = Json::object();
    if (row.scale) args["scale"] = *row.scale;
    const Json shot = m.tool("quv_screenshot", args);
    ASSERT_EQ(shot["content"].size(), 2u);
    EXPECT_EQ(shot["content"][0]["type"], "image");
    EXPECT_EQ(shot["content"][0]["mimeType"], "image/png");
    const DecodedPng png = decoded(shot["content"][0]["data"]);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, row.width * row.factor);
    EXPECT_EQ(png.height, row.height * row.factor);
    // The text must report the factor really used, not the one asked for, so that the agent can
    // map image pixels back to the document.
    EXPECT_EQ(McpFixture::text(shot, 1),
              "{\"width\":" + std::to_string(row.width * row.factor) + ",\"height\":" +
                  std::to_string(row.height * row.factor) + ",\"scale\":" +
                  std::to_string(row.factor) + "}");
  }
  McpFixture m;
  EXPECT_EQ(m.failure("screenshot", Json{{"frameId", "frame-x"}}), "unknown frame: frame-x");
}

// An enlarged screenshot repeats each pixel of the plain one factor times each way.
TEST(BridgeScreenshot, EnlargingRepeatsEveryPixel) {
  McpFixture m(3, 2);
  // Red, green and blue differ within every colour, as in 40, 215, 7, so swapped channels would
  // show. The new colours take indices 1 to 3, after the one entry the palette starts with.
  for (int c : {40, 120, 200}) m.f.doc().palette->colors.push_back(packRgba(c, 255 - c, 7));
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 0, 0, 1);
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 2, 0, 2);
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 1, 1, 3);
  const DecodedPng plain = decoded(m.method("screenshot", Json{{"scale", 1}})["png"]);
  const DecodedPng big = decoded(m.method("screenshot", Json{{"scale", 3}})["png"]);
  ASSERT_TRUE(plain.ok && big.ok);
  ASSERT_EQ(big.width, 9);
  ASSERT_EQ(big.height, 6);
  // In y / 3 * 3 the first 3 is the factor and the second the width of the plain image. For x 7, y
  // 4 the source is x 2, y 1, at byte (1 * 3 + 2) * 4 = 20 of the plain image, against (4 * 9 + 7)
  // * 4 = 172 of the big one.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(big.rgba[static_cast<std::size_t>((y * 9 + x) * 4 + k)],
                  plain.rgba[static_cast<std::size_t>((y / 3 * 3 + x / 3) * 4 + k)])
            << x << "," << y;
}

TEST(BridgeScreenshot, TheSheetShowsTheVariantAndTheScreenshotTheBase) {
  McpFixture m(2, 2);
  m.f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  m.f.s().runOp({{"op", "addVariant"}, {"name", "v"}});
  const std::string variant = m.f.doc().palette->variants->front().id;
  // The variant turns index 1 from red to green, so the colour of a single pixel tells which
  // palette an image was drawn with.
  m.f.s().runOp({{"op", "setVariantColor"}, {"variantId", variant}, {"index", 1}, {"color", "#00ff00"}});
  setActiveVariant(m.f.s().paletteActions(), variant);
  m.f.paint(m.f.layerId(0), m.f.frameId(0), 0, 0, 1);

  const DecodedPng shot = decoded(m.method("screenshot", Json{{"scale", 1}})["png"]);
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(std::vector<std::uint8_t>(shot.rgba.begin(), shot.rgba.begin() + 4),
            (std::vector<std::uint8_t>{255, 0, 0, 255}));
  const Json sheet = m.method("exportSpriteSheet");
  EXPECT_EQ(keysOf(sheet), (std::vector<std::string>{"png", "json", "width", "height", "columns",
                                                     "rows", "cells", "frames", "skippedSlices"}));
  const DecodedPng png = decoded(sheet["png"]);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(std::vector<std::uint8_t>(png.rgba.begin(), png.rgba.begin() + 4),
            (std::vector<std::uint8_t>{0, 255, 0, 255}));
  EXPECT_EQ(sheet["json"]["meta"]["image"], "spritesheet.png");
  EXPECT_EQ(m.failure("exportSpriteSheet", Json{{"frameIds", Json::array({"frame-x"})}}),
            "no frames to export (check frameIds against quv_describe)");
}

TEST(BridgeReference, ReadsCheckTheTargetAndMaxPx) {
  McpFixture m;
  // One below the range, a fraction inside it, one above it, and a string that looks like a valid
  // number: strings are not converted.
  for (const Json& bad : {Json(63), Json(64.5), Json(2049), Json("100")}) {
    EXPECT_EQ(m.failure("getReference", Json{{"maxPx", bad}}),
              "maxPx must be an integer in 64..2048, got: " + jsPlainText(&bad));
  }
  EXPECT_EQ(m.failure("getReference", Json{{"documentId", "tab-2"}}),
            "the reference underlay is view state of the ACTIVE document — omit documentId or "
            "ask the user to focus that tab");
  EXPECT_EQ(m.failure("getReference", Json::object()).rfind("no reference underlay on the active document", 0), 0u);
  // With maxPx left out the host is asked for 1024. The host was asked even though there is no
  // reference, since it is the one that knows.
  EXPECT_EQ(m.askedMaxPx, 1024);

  m.reference = Json{{"png", "AAAA"}, {"width", 4},        {"height", 2},
                     {"name", "r"},   {"imageWidth", 8},   {"imageHeight", 4},
                     {"placed", Json{{"x", 0}}}};
  const Json tool = m.tool("quv_get_reference", Json{{"maxPx", 64}});
  EXPECT_EQ(m.askedMaxPx, 64);
  EXPECT_EQ(tool["content"][0], (Json{{"type", "image"}, {"data", "AAAA"}, {"mimeType", "image/png"}}));
  // The image data travels as image content, so png is taken out of the text; the remaining fields
  // keep their order.
  EXPECT_EQ(McpFixture::text(tool, 1),
            R"({"width":4,"height":2,"name":"r","imageWidth":8,"imageHeight":4,"placed":{"x":0}})");

  EXPECT_EQ(m.failure("setReference", Json{{"png", nullptr}}),
            "reference placement unavailable in this build");
  // The fake answers false for a null png, so that answer shows the null arriving as a value and
  // the host's reply being passed back unchanged.
  m.host.setReference = [](const Json& params) { return Json{{"removed", params["png"].is_null() ? false : true}}; };
  EXPECT_EQ(McpFixture::text(m.tool("quv_set_reference", Json{{"png", nullptr}})), R"({"removed":false})");
}

TEST(BridgeFiles, FileMethodsGoThroughTheDocumentHost) {
  McpFixture m;
  for (const char* method : {"openDocument", "saveDocument", "exportFile"})
    EXPECT_EQ(m.failure(method, Json{{"path", "/a.quv"}}), "file access unavailable in this build");

  Json opened;
  std::optional<Json> savedId;
  std::optional<std::int64_t> savedTouch;
  m.documents.openDocument = [&](const Json& path) {
    opened = path;
    return Json{{"documentId", "tab-3"}, {"path", path}, {"alreadyOpen", false}};
  };
  m.documents.saveDocument = [&](const std::optional<Json>& id, std::optional<std::int64_t> touch) {
    savedId = id;
    savedTouch = touch;
    return Json{{"path", "/art/b.quv"}};
  };
  m.documents.exportFile = [&](const std::optional<Json>&, const Json& params) {
    return Json{{"written", Json::array({params["kind"]})}};
  };
  EXPECT_EQ(m.method("openDocument", Json{{"path", "/x.quv"}})["documentId"], "tab-3");
  EXPECT_EQ(opened, "/x.quv");
  // The fake save would take any id, so this refusal comes from the bridge, before the host is
  // asked.
  EXPECT_EQ(m.failure("saveDocument", Json{{"documentId", "tab-9"}}).rfind("unknown documentId: tab-9", 0), 0u);

  m.method("saveDocument", Json{{"documentId", "tab-2"}});
  EXPECT_EQ(savedId, Json("tab-2"));
  EXPECT_FALSE(savedTouch);  // no agent touched it yet
  m.method("applyOp", Json{{"op", Json{{"op", "addFrame"}}}, {"documentId", "tab-2"}});
  m.method("saveDocument", Json{{"documentId", "tab-2"}});
  // The touch is the revision the document had before the agent's first op on it, here 0. It is
  // not the same as no touch, which is why the value is optional.
  EXPECT_EQ(savedTouch, 0);
  EXPECT_EQ(m.tool("quv_export_file", Json{{"kind", "png"}})["content"][0]["text"], R"({"written":["png"]})");
}

}  // namespace
}  // namespace dad

namespace dad {
namespace {

TEST(BridgeScreenshot, ASheetTooLargeToReturnIsRefused) {
  McpFixture m(200, 200);
  Palette& palette = *m.f.doc().palette;
  // The products are cut to eight bits. Odd multipliers do not repeat within 256 steps, so the 255
  // colours all differ.
  for (int i = 1; i < 256; ++i)
    palette.colors.push_back(packRgba(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 91),
                                      static_cast<std::uint8_t>(i * 13)));
  // A fixed start and wrapping 32-bit arithmetic give the same noise on every run. Noise hardly
  // compresses, which is what makes the PNG too large; flat frames of this size would shrink to
  // very little.
  std::uint32_t noise = 12345;
  for (int frame = 0; frame < 30; ++frame) {
    // The first frame is already there, so 29 are added. Thirty frames of 200 x 200 in 6 columns
    // and 5 rows give the 1200 x 1000 of the message.
    if (frame > 0) m.f.addFrame();
    Pixels& cel = *ensureCel(m.f.doc(), m.f.layerId(0), m.f.frameId(static_cast<std::size_t>(frame)))->pixels;
    for (std::uint8_t& p : cel) {
      noise = noise * 1664525u + 1013904223u;
      // Takes the top byte and maps it to 1 to 255: 0 gives 1, 254 gives 255, and 255 wraps to 1.
      // Index 0 is never used, so every pixel has one of the added colours.
      p = static_cast<std::uint8_t>(1 + (noise >> 24) % 255);
    }
  }
  const std::string error = m.failure("exportSpriteSheet", Json::object());
  EXPECT_EQ(error.rfind("sheet too large to return (1200x1000, ", 0), 0u) << error;
  // The number of characters is left open, since it depends on how well the encoder compresses the
  // noise.
  EXPECT_NE(error.find(" base64 chars). Lower `scale`, export one tag via frameIds, or use the GUI "
                       "(File > Export Sprite Sheet)."),
            std::string::npos);
}

}  // namespace
}  // namespace dad
