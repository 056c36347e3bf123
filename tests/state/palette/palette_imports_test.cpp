/*
 * Drives the palette importers for the Lospec catalogue, for files and for image statistics, and
 * checks the palette, title or notice each one gives. The Lospec cases go through a fake catalogue
 * that calls back at once and records the slugs it was asked for, so a test can tell a refusal
 * before the fetch from a failed reply. File cases pass the path and the text directly and touch
 * no disk.
 */
#include "editor/state/palette/palette_imports.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"

namespace dad {
namespace {

// A catalogue that answers every slug with one reply and notes what it was asked.
struct FakeCatalogue {
  CommandReply reply;
  std::vector<std::string> asked;
  LospecFetch fetch() {
    // Holds a pointer to this catalogue, so the catalogue must outlive the returned function.
    return [this](const std::string& slug, std::function<void(CommandReply)> done) {
      asked.push_back(slug);
      done(reply);
    };
  }
};

// Turns the callback into a return value. This works because the fake replies before
// paletteFromLospec returns; a later reply would write to a dead local.
PaletteImportOutcome lospec(std::string_view input, FakeCatalogue& catalogue) {
  std::optional<PaletteImportOutcome> out;
  paletteFromLospec(input, catalogue.fetch(), [&](PaletteImportOutcome o) { out = std::move(o); });
  EXPECT_TRUE(out) << input;
  // A callback that did not run is reported above; the empty outcome then keeps the test from
  // reading an empty optional.
  return out.value_or(PaletteImportOutcome{});
}

TEST(PaletteImports, LospecFailuresBecomeTheirNotices) {
  struct Case {
    const char* input;
    CommandReply reply;
    PaletteText error;
    bool asks;
  };
  const Case cases[] = {
      {"https://example.com/palette-list/x", CommandReply::success("{}"), {"palette.lospecBadUrl", {}}, false},
      {"resurrect-64", CommandReply::failure("not_found"), {"palette.lospecNotFound", {"resurrect-64"}}, true},
      {"a", CommandReply::failure("HTTP 503 Service Unavailable"),
       {"palette.lospecFetchFailed", {"HTTP 503 Service Unavailable"}}, true},
      {"a", CommandReply::failure("Operation timed out"), {"palette.lospecFetchFailed", {"Operation timed out"}}, true},
      // A body that is no palette JSON is the parser's refusal.
      {"a", CommandReply::success("<html>"), {"palette.lospecFetchFailed", {"Lospec response is not JSON"}}, true},
  };
  for (const Case& c : cases) {
    FakeCatalogue catalogue{c.reply, {}};
    const PaletteImportOutcome out = lospec(c.input, catalogue);
    EXPECT_FALSE(out.palette) << c.input;
    EXPECT_EQ(out.error, c.error) << c.input;
    // A foreign URL is refused before any fetch, so nothing is asked; the other inputs reach the
    // catalogue.
    EXPECT_EQ(catalogue.asked.empty(), !c.asks) << c.input;
  }
}

TEST(PaletteImports, LospecPaletteIsTitledByItsNameElseTheSlug) {
  FakeCatalogue named{CommandReply::success(R"({"name":"Endesga","colors":["FF0000","00ff00"]})"), {}};
  const PaletteImportOutcome out = lospec("https://lospec.com/palette-list/endesga-32", named);
  ASSERT_TRUE(out.palette);
  // Only the last part of the URL is asked for. The colours in the reply have no #, and FF0000
  // comes back as #ff0000.
  EXPECT_EQ(named.asked, (std::vector<std::string>{"endesga-32"}));
  EXPECT_EQ(out.palette->colors, (std::vector<std::string>{"#ff0000", "#00ff00"}));
  EXPECT_EQ(out.palette->title, "Endesga");
  FakeCatalogue unnamed{CommandReply::success(R"({"colors":["000000"]})"), {}};
  ASSERT_TRUE(lospec("mono", unnamed).palette);
  EXPECT_EQ(lospec("mono", unnamed).palette->title, "mono");
}

TEST(PaletteImports, OutsideTheShellTheFetchFailsWithoutAsking) {
  std::optional<PaletteImportOutcome> out;
  // The callback must still run, with an error, or the caller would wait for an outcome that does
  // not come.
  paletteFromLospec("mono", lospecFetchThrough(HostServices{}), [&](PaletteImportOutcome o) { out = std::move(o); });
  ASSERT_TRUE(out);
  EXPECT_FALSE(out->palette);
  EXPECT_EQ(out->error.key, "palette.lospecFetchFailed");
}

TEST(PaletteImports, FileTitleIsItsOwnElseTheFileName) {
  const PaletteImportOutcome gpl =
      paletteFromFile("/home/u/pals/warm.gpl", "GIMP Palette\nName: Warm Tones\n#\n255 0 0 Red\n0 0 255\n");
  ASSERT_TRUE(gpl.palette);
  EXPECT_EQ(gpl.palette->title, "Warm Tones");
  EXPECT_EQ(gpl.palette->colors, (std::vector<std::string>{"#ff0000", "#0000ff"}));
  EXPECT_EQ(gpl.palette->names[0], "Red");
  // A hex list holds no name, so the title is the file name with its extension but without its
  // folders.
  const PaletteImportOutcome hex = paletteFromFile("/home/u/pals/cool.hex", "0000ff\n00ffff\n");
  ASSERT_TRUE(hex.palette);
  EXPECT_EQ(hex.palette->title, "cool.hex");
  const PaletteImportOutcome bad = paletteFromFile("/tmp/broken.hex", "not a colour\n");
  EXPECT_FALSE(bad.palette);
  EXPECT_FALSE(bad.message.empty());
}

TEST(PaletteImports, ImageStatsSayWhetherTheColoursAreReduced) {
  // 32 colours with a limit of 32 are all kept; 1234 exceed it, so the text gives both the count
  // and the limit.
  EXPECT_EQ(imageStatsText("a.png", 32, 32), (PaletteText{"palette.extractStatsAll", {"a.png", "32"}}));
  EXPECT_EQ(imageStatsText("a.png", 1234, 32), (PaletteText{"palette.extractStatsQuantized", {"a.png", "1234", "32"}}));
}

}  // namespace
}  // namespace dad
