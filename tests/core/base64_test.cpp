#include "editor/core/values/base64.h"

#include <gtest/gtest.h>

#include <random>

using namespace dad;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Base64Encode, StandardAlphabetWithPadding) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},  // the last two letters of the alphabet
      {"\xFF\xFF\xFF", "////"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(std::string_view(c.in)), c.out) << c.in;
    const Bytes b = bytesOf(c.in);
    EXPECT_EQ(base64Encode(b), c.out);
    EXPECT_EQ(base64Encode(b.data(), b.size()), c.out);
  }
  EXPECT_EQ(base64Encode(std::string_view("\0\0\0\0", 4)), "AAAAAA==");
  EXPECT_EQ(base64Encode(nullptr, 0), "");
}

TEST(Base64DecodeForgiving, AcceptsWhatAtobAccepts) {
  struct Case {
    std::string_view in;
    Bytes out;
  };
  const Case cases[] = {
      {"", {}},
      {"  ", {}},
      {"Zg==", {102}},
      {"Zg", {102}},  // padding is optional
      {"Zm8=", {102, 111}},
      {"Zm8", {102, 111}},
      {"Zm9v", {102, 111, 111}},
      {"Zm9vYg", {102, 111, 111, 98}},
      {"Zm9vYm==", {102, 111, 111, 98}},
      {"Zm9vYmE", {102, 111, 111, 98, 97}},
      {"abc=", {105, 183}},
      {"+/8=", {251, 255}},
      // white space anywhere, padding included
      {"Zm9v YmFy", bytesOf("foobar")},
      {"  Zm\t9v\nYm\fFy\r ", bytesOf("foobar")},
      {"Zg==\n", {102}},
      {"Zm9vYmE= ", bytesOf("fooba")},
      {"Zm9vYmE =", bytesOf("fooba")},
      {"Zm 8=", {102, 111}},
      // unused low bits of the last character are dropped, not checked
      {"Zh==", {102}},
      {"Zm9=", {102, 111}},
  };
  for (const auto& c : cases) {
    const auto got = base64DecodeForgiving(c.in);
    ASSERT_TRUE(got.has_value()) << c.in;
    EXPECT_EQ(*got, c.out) << c.in;
  }
}

TEST(Base64DecodeForgiving, RejectsWhatAtobRejects) {
  const std::string_view cases[] = {
      "Z", "Zm9vY",                        // one character over
      "Zg=", "a=", "ab=", "abcd=",          // '=' where the length is not a multiple of 4
      "Zg===", "Zm9vYmE==", "Zm9vYg===",   // too much padding
      "=", "==", "===", "====",
      "Zg==Zg==", "Zm=8",                  // '=' inside
      "-_8=",                              // the URL alphabet is not base64
      "Zm9vYmFy\v",                        // vertical tab is not ASCII white space
      "Zm9v\xC2\xA0", "Zm9v\x80",          // nor are non-ASCII spaces or bytes
      std::string_view("Zm9v\0", 5),
  };
  for (std::string_view c : cases) EXPECT_FALSE(base64DecodeForgiving(c).has_value()) << c;
}

TEST(Base64DecodeForgiving, EveryByteValueIsHandled) {
  // Each byte value inside an otherwise valid text: alphabet letters decode, white
  // space is skipped, everything else fails; nothing reads past the text.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string text = std::string("Zm9") + c + "YmFy";
    const auto got = base64DecodeForgiving(text);
    const bool letter = alphabet.find(c) != std::string::npos;
    const bool space = c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
    if (letter) {
      ASSERT_TRUE(got.has_value()) << b;
      EXPECT_EQ(got->size(), 6u) << b;
    } else if (space) {
      ASSERT_TRUE(got.has_value()) << b;
      EXPECT_EQ(*got, (Bytes{102, 111, 88, 152, 92})) << b;  // as "Zm9YmFy"
    } else {
      EXPECT_FALSE(got.has_value()) << b;
    }
  }
}

TEST(Base64, RoundTripsEveryLengthWithAndWithoutWhiteSpace) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n < 300; ++n) {
    Bytes data(n);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const std::string text = base64Encode(data);
    ASSERT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(base64DecodeForgiving(text), data) << n;

    // Wrapped as MIME does, plus stray spaces and the padding dropped.
    std::string wrapped;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i % 76 == 0 && i) wrapped += "\r\n";
      if (i % 13 == 5) wrapped += ' ';
      wrapped += text[i];
    }
    EXPECT_EQ(base64DecodeForgiving(wrapped), data) << n;
    std::string unpadded = text;
    while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
    EXPECT_EQ(base64DecodeForgiving(unpadded), data) << n;
  }
}

TEST(Base64, LongTextsDecodeAcrossEveryPieceEdge) {
  // Long texts are decoded a piece at a time, two groups at once: lengths and bad
  // characters on and around the edges of the first pieces, and in a last lone group.
  std::mt19937 rng(5);
  for (std::size_t n : {1533u, 1535u, 1536u, 1537u, 1538u, 3071u, 3072u, 3073u, 4610u}) {
    Bytes data(n);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const std::string text = base64Encode(data);
    EXPECT_EQ(base64DecodeForgiving(text), data) << n;
    for (std::size_t at : {2041u, 2047u, 2048u, 2049u, 4095u, 4096u}) {
      if (at >= text.size() || text[at] == '=') continue;
      std::string bad = text;
      bad[at] = '*';
      EXPECT_FALSE(base64DecodeForgiving(bad).has_value()) << n << " at " << at;
      const std::string spaced = text.substr(0, at) + " " + text.substr(at);
      EXPECT_EQ(base64DecodeForgiving(spaced), data) << n << " space at " << at;
    }
  }
}

TEST(Base64, RoundTripsAMultiMegabyteImage) {
  Bytes data(3 * 1024 * 1024 + 1);
  std::mt19937 rng(11);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  const std::string text = base64Encode(data);
  const auto back = base64DecodeForgiving(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == data);
  // One bad character at the very end is still found.
  EXPECT_FALSE(base64DecodeForgiving(text.substr(0, text.size() - 4) + "AA*A").has_value());
}

}  // namespace
