/*
 * Checks how an update answer is read, how versions are compared and how a release's signature is
 * verified. The manifest tests start from one well-formed JSON answer and change one thing in it,
 * so a refusal can be put down to that change, and its message is matched whole. Parsing takes no
 * key: a filler signature of 64 bytes gets through it. Whether a signature holds is tested apart,
 * with keys and signatures made by a TestSigner.
 */
#include "src/update/release_manifest.h"

#include <functional>

#include <gtest/gtest.h>

#include "editor/core/values/base64.h"
#include "editor/core/values/json.h"
#include "src/update/release_key.h"
#include "tests/update/test_signer.h"

namespace dad::update {
namespace {

// Both values are right in form only: 64 bytes before encoding, and 64 lowercase hex digits. The
// same digest length in capitals is refused below.
const std::string kSignature = base64Encode(std::string(64, 's'));
const std::string kDigest(64, 'a');

Json fileEntry(const char* name) {
  return Json{{"name", name}, {"url", std::string("https://example.invalid/") + name}, {"size", 10}, {"sha256", kDigest}};
}

// A well-formed answer, its files listed in another order than the release's.
Json answer() {
  // The order matters to the tests that index into it: files[0] is the program and files[1] the
  // window module, while the parsed list starts with the watchdog.
  return Json{{"format", 2},
              {"version", "0.20.0"},
              {"notes", "## English\n- fixed"},
              {"files", Json::array({fileEntry("dadoderov"), fileEntry("libdadoderov-window.so"),
                                     fileEntry("dadoderov-agent-watchdog")})},
              {"signature", kSignature}};
}

TEST(ReleaseManifest, ReadsTheAnswerOrSaysWhatIsWrong) {
  const auto good = parseReleaseManifest(answer().dump());
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(good->version, "0.20.0");
  EXPECT_EQ(good->notes, "## English\n- fixed");
  EXPECT_EQ(good->signature, std::vector<std::uint8_t>(64, 's'));
  // The count is asserted first, as the next lines index up to files[2].
  ASSERT_EQ(good->files.size(), 3u);
  EXPECT_EQ(good->files[0].name, "dadoderov-agent-watchdog");  // the release's order
  EXPECT_EQ(good->files[2].url, "https://example.invalid/dadoderov");
  // What is signed: the fields, one a line, the notes verbatim at the end.
  EXPECT_EQ(signedStatement(*good), "dadoderov release 2\nversion 0.20.0\nfile dadoderov-agent-watchdog 10 " + kDigest +
                                        "\nfile libdadoderov-window.so 10 " + kDigest + "\nfile dadoderov 10 " + kDigest +
                                        "\nnotes\n## English\n- fixed");
  // Null notes are read as empty text, whereas a number in their place is an error, as the table
  // below shows.
  Json nullNotes = answer();
  nullNotes["notes"] = nullptr;
  EXPECT_EQ(parseReleaseManifest(nullNotes.dump())->notes, "");

  // Each call changes a fresh answer, so no row carries over the change of another.
  auto with = [](const std::function<void(Json&)>& change) {
    Json j = answer();
    change(j);
    return j.dump();
  };
  // A missing format and one of the wrong type give different messages. A file left out, named
  // twice or unknown is also told apart, while a bad size, address or digest shares one message.
  const std::pair<std::string, std::string> bad[] = {
      {"[]", "the update answer is not a JSON object"},
      {"{", "the update answer is not a JSON object"},
      {with([](Json& j) { j.erase("format"); }),
       "the update answer is of the old format, which does not sign the whole release"},
      {with([](Json& j) { j["format"] = "2"; }), "the update answer is of a format this program does not read"},
      {with([](Json& j) { j["version"] = "1.0"; }), "the update answer has no version"},
      {with([](Json& j) { j["notes"] = 5; }), "the update answer's notes are not text"},
      {with([](Json& j) { j.erase("files"); }), "the update answer names no release files"},
      {with([](Json& j) { j["files"].erase(1); }), "the update answer does not name every file of the release"},
      {with([](Json& j) { j["files"].push_back(fileEntry("dadoderov")); }),
       "the update answer names a release file twice"},
      {with([](Json& j) { j["files"][0]["name"] = "../dadoderov"; }),
       "the update answer names a file that is not part of a release"},
      {with([](Json& j) { j["files"][0]["size"] = 0; }),
       "the update answer has a release file without a name, address, size or digest"},
      {with([](Json& j) { j["files"][0]["size"] = -1; }),
       "the update answer has a release file without a name, address, size or digest"},
      {with([](Json& j) { j["files"][0]["url"] = ""; }),
       "the update answer has a release file without a name, address, size or digest"},
      {with([](Json& j) { j["files"][0]["sha256"] = std::string(64, 'A'); }),
       "the update answer has a release file without a name, address, size or digest"},
      {with([](Json& j) { j["signature"] = "c2hvcnQ="; }), "the update answer has no valid signature"},
  };
  // An accepted row ends the test, since there is no error to read then; a wrong message lets the
  // remaining rows run.
  for (const auto& [text, error] : bad) {
    const auto parsed = parseReleaseManifest(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), error) << text;
  }
}

TEST(ReleaseManifest, OnlyAStrictlyLaterReleaseCounts) {
  struct Case {
    const char* candidate;
    const char* running;
    bool later;
  };
  // Parts compare as numbers, from the left: 0.19.10 is later than 0.19.9 because 10 > 9, though
  // as text it would sort before it. A candidate with two or four parts, a prefix, a suffix or a
  // leading zero is simply not later, even where its numbers are higher.
  const Case cases[] = {
      {"0.20.0", "0.19.0", true},  {"0.19.1", "0.19.0", true},  {"1.0.0", "0.99.99", true},
      {"0.19.10", "0.19.9", true}, {"0.19.0", "0.19.0", false}, {"0.18.9", "0.19.0", false},
      {"0.20", "0.19.0", false},   {"0.20.0-rc1", "0.19.0", false}, {"v0.20.0", "0.19.0", false},
      {"0.020.0", "0.19.0", false}, {"0.20.0.1", "0.19.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isLaterVersion(c.candidate, c.running), c.later) << c.candidate;
}

TEST(ReleaseKey, TheSettingDecodesToTheKeyThatChecksItsSignatures) {
  const testing::TestSigner signer;
  // In base64, 152 characters hold 112 to 114 bytes, which leaves room for the two lines and at
  // most two line breaks.
  EXPECT_EQ(signer.setting().size(), 152u);  // two lines of 56
  const auto key = decodeReleaseKey(signer.setting());
  ASSERT_TRUE(key);
  const std::string release = "the new program";
  const auto signature = signer.sign(release);
  EXPECT_EQ(verifyRelease(*key, release, signature), true);
  EXPECT_EQ(verifyRelease(*key, release + "!", signature), false);
  auto flipped = signature;
  // One bit changes and the length stays, so the refusal comes from the content, not the size.
  flipped[5] ^= 1;
  EXPECT_EQ(verifyRelease(*key, release, flipped), false);
  // Another key's signature does not hold.
  const testing::TestSigner other;
  EXPECT_EQ(verifyRelease(*key, release, other.sign(release)), false);
}

TEST(ReleaseKey, AnEmptyOrMalformedSettingGivesNoKey) {
  const std::string notTwoLines = base64Encode(std::string("untrusted comment: x"));
  // The 2 + 40 bytes encode to 56 characters, the line length of a real setting, so only the two
  // leading letters are wrong. The short key has the right letters but 22 bytes.
  const std::string wrongAlgorithm =
      base64Encode("untrusted comment: x\n" + base64Encode(std::string("Xx") + std::string(40, 'k')) + "\n");
  const std::string shortKey =
      base64Encode("untrusted comment: x\n" + base64Encode(std::string("Ed") + std::string(20, 'k')) + "\n");
  for (const std::string& setting : {std::string(), std::string("not base64 !!"), notTwoLines, wrongAlgorithm, shortKey})
    EXPECT_FALSE(decodeReleaseKey(setting)) << setting;
}

}  // namespace
}  // namespace dad::update
