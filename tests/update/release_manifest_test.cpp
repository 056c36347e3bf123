#include "src/update/release_manifest.h"

#include <gtest/gtest.h>

#include "editor/core/values/base64.h"
#include "src/update/release_key.h"
#include "tests/update/test_signer.h"

namespace dad::update {
namespace {

const std::string kSignature = base64Encode(std::string(64, 's'));

std::string answer(const std::string& fields) {
  return R"({"version":"0.20.0","url":"https://example.invalid/dadoderov","size":10,"signature":")" + kSignature +
         "\"" + fields + "}";
}

TEST(ReleaseManifest, ReadsTheAnswerOrSaysWhatIsWrong) {
  const auto good = parseReleaseManifest(answer(R"(,"notes":"## English\n- fixed")"));
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(good->version, "0.20.0");
  EXPECT_EQ(good->notes, "## English\n- fixed");
  EXPECT_EQ(good->size, 10u);
  EXPECT_EQ(good->signature, std::vector<std::uint8_t>(64, 's'));
  EXPECT_EQ(parseReleaseManifest(answer(R"(,"notes":null)"))->notes, "");

  const std::pair<std::string, std::string> bad[] = {
      {"[]", "the update answer is not a JSON object"},
      {"{", "the update answer is not a JSON object"},
      {R"({"version":"1.0","url":"u","size":1,"signature":")" + kSignature + "\"}", "the update answer has no version"},
      {R"({"version":"1.0.0","size":1,"signature":")" + kSignature + "\"}", "the update answer has no download address"},
      {R"({"version":"1.0.0","url":"u","size":-1,"signature":")" + kSignature + "\"}",
       "the update answer has no download size"},
      {R"({"version":"1.0.0","url":"u","size":0,"signature":")" + kSignature + "\"}",
       "the update answer has no download size"},
      {R"({"version":"1.0.0","url":"u","size":1,"signature":"c2hvcnQ="})", "the update answer has no valid signature"},
      {answer(R"(,"notes":5)"), "the update answer's notes are not text"},
  };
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
  EXPECT_EQ(signer.setting().size(), 152u);  // two lines of 56
  const auto key = decodeReleaseKey(signer.setting());
  ASSERT_TRUE(key);
  const std::string release = "the new program";
  const auto signature = signer.sign(release);
  EXPECT_EQ(verifyRelease(*key, release, signature), true);
  EXPECT_EQ(verifyRelease(*key, release + "!", signature), false);
  auto flipped = signature;
  flipped[5] ^= 1;
  EXPECT_EQ(verifyRelease(*key, release, flipped), false);
  // Another key's signature does not hold.
  const testing::TestSigner other;
  EXPECT_EQ(verifyRelease(*key, release, other.sign(release)), false);
}

TEST(ReleaseKey, AnEmptyOrMalformedSettingGivesNoKey) {
  const std::string notTwoLines = base64Encode(std::string("untrusted comment: x"));
  const std::string wrongAlgorithm =
      base64Encode("untrusted comment: x\n" + base64Encode(std::string("Xx") + std::string(40, 'k')) + "\n");
  const std::string shortKey =
      base64Encode("untrusted comment: x\n" + base64Encode(std::string("Ed") + std::string(20, 'k')) + "\n");
  for (const std::string& setting : {std::string(), std::string("not base64 !!"), notTwoLines, wrongAlgorithm, shortKey})
    EXPECT_FALSE(decodeReleaseKey(setting)) << setting;
}

}  // namespace
}  // namespace dad::update
