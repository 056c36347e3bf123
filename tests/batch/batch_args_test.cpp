/*
 * Checks how parsed batch options are turned into the JSON handed on, and how that JSON relates to
 * later file writes. Options go through parseBatchOptions into BatchState, batchArgsJson renders
 * them, and the result is compared as exact text, so key order counts too. The last test also
 * fills allowedRoots from the parsed args before it writes.
 */
#include <gtest/gtest.h>

#include "editor/core/command_reply.h"
#include "editor/core/values/json_text.h"
#include "src/batch/batch_commands.h"
#include "src/batch/batch_options.h"
#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {

TEST(BatchArgsJson, NullOutsideBatchMode) {
  const BatchState state;
  EXPECT_TRUE(batchArgsJson(state).is_null());
}

TEST(BatchArgsJson, ElevenKeysInOrder) {
  testing::TempFolder temp{true};
  const std::string hero = temp.file("hero.quv").string();
  BatchState state;
  state.args = std::get<BatchArgs>(parseBatchOptions({"-b", "hero.quv"}));
  EXPECT_EQ(jsonText(batchArgsJson(state)),
            R"({"files":[")" + hero +
                R"("],"recipes":[],"kind":null,"tag":null,"split":null,"scale":null,)"
                R"("template":null,"dir":null,"json":true,"out":null,"list":false})");

  // The input file and --out come back as full paths under the temporary folder, while --dir stays
  // "sheets" as typed. Scale is a number, not a text, and --no-json turns the default true to
  // false.
  state.args = std::get<BatchArgs>(parseBatchOptions(
      {"-b", "hero.quv", "--recipe", "a", "--recipe", "b", "--kind", "png", "--tag", "walk",
       "--split", "tags", "--scale", "8", "--template", "{title}", "--dir", "sheets",
       "--no-json", "--out", "o", "--list"}));
  EXPECT_EQ(jsonText(batchArgsJson(state)),
            R"({"files":[")" + hero +
                R"("],"recipes":["a","b"],"kind":"png","tag":"walk","split":"tags","scale":8,)"
                R"("template":"{title}","dir":"sheets","json":false,"out":")" +
                (temp.path() / "o").string() + R"(","list":true})");
}


// The byte ff is not valid UTF-8, so the JSON shows U+FFFD (ef bf bd) in its place, while writes
// still need the folder's real bytes.
TEST(BatchArgsJson, TextsAreUtf8WhilePathsKeepTheirBytes) {
  testing::TempFolder temp{true};
  temp.file("\xff/hero.quv");
  BatchState state;
  state.args = std::get<BatchArgs>(parseBatchOptions({"-b", "\xff/hero.quv", "--tag", "\xfe"}));
  state.allowedRoots = allowedOutputRoots(*state.args);
  const auto args = batchArgsJson(state);
  const std::string shown = (temp.path() / "\xef\xbf\xbd").string();
  EXPECT_EQ(args["files"][0], shown + "/hero.quv");
  EXPECT_EQ(args["tag"], "\xef\xbf\xbd");
  // The shown folder is not the real one, so nothing lands in a folder of that name.
  const std::vector<std::uint8_t> bytes = {1};
  EXPECT_FALSE(batchWriteFile(state, shown, "hero.png", bytes).ok);
  EXPECT_TRUE(batchWriteFile(state, (temp.path() / "\xff").string(), "hero.png", bytes).ok);
  EXPECT_FALSE(std::filesystem::exists(shown));
}

}  // namespace
}  // namespace dad::host
