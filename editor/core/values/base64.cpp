#include "editor/core/values/base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace dad {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::uint8_t kSpace = 0x40;  // white space, skipped
constexpr std::uint8_t kBad = 0x80;    // anything else outside the alphabet

constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kBad;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  for (unsigned char c : {'\t', '\n', '\f', '\r', ' '}) t[c] = kSpace;
  return t;
}
constexpr auto kTable = makeTable();

inline std::uint8_t sextet(char c) { return kTable[static_cast<unsigned char>(c)]; }

// Per place in a group of four, each letter's bits already where they land in the
// group's three bytes as a 32-bit word holds them in memory, so that a group is four
// table reads, three ors and one store. Every other character sets a bit of the fourth
// byte, which the next group's store overwrites, so one test covers many groups.
constexpr std::uint32_t inMemory(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
  if constexpr (std::endian::native == std::endian::little) return b0 | b1 << 8 | b2 << 16 | b3 << 24;
  return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}
constexpr std::uint32_t kNotLetter = inMemory(0, 0, 0, 1);

constexpr std::array<std::array<std::uint32_t, 256>, 4> makePlaceTables() {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  for (int c = 0; c < 256; ++c) {
    const std::uint32_t s = kTable[static_cast<std::size_t>(c)];
    if (s & (kSpace | kBad)) {
      for (auto& place : t) place[static_cast<std::size_t>(c)] = kNotLetter;
      continue;
    }
    t[0][static_cast<std::size_t>(c)] = inMemory(s << 2, 0, 0, 0);
    t[1][static_cast<std::size_t>(c)] = inMemory(s >> 4, (s & 15) << 4, 0, 0);
    t[2][static_cast<std::size_t>(c)] = inMemory(0, s >> 2, (s & 3) << 6, 0);
    t[3][static_cast<std::size_t>(c)] = inMemory(0, 0, s, 0);
  }
  return t;
}
constexpr auto kPlace = makePlaceTables();

inline std::uint32_t placed(int place, char c) { return kPlace[place][static_cast<unsigned char>(c)]; }

inline std::uint32_t group(const char* in) {
  return placed(0, in[0]) | placed(1, in[1]) | placed(2, in[2]) | placed(3, in[3]);
}

// The group's bytes in memory order.
inline std::array<std::uint8_t, 3> groupBytes(std::uint32_t v) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  return {bytes[0], bytes[1], bytes[2]};
}

// Decodes `groups` groups of four letters into 3 bytes each, storing a fourth byte past
// the end (`out` has room for it); false when any of them held another character (the
// output is then garbage).
bool decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) {
  std::uint32_t seen = 0;
  std::size_t g = 0;
  for (; g + 2 <= groups; g += 2, in += 8, out += 6) {
    const std::uint32_t a = group(in);
    const std::uint32_t b = group(in + 4);
    seen |= a | b;
    std::memcpy(out, &a, 4);
    std::memcpy(out + 3, &b, 4);
  }
  if (g < groups) {
    const std::uint32_t a = group(in);
    seen |= a;
    std::memcpy(out, &a, 4);
  }
  return (seen & kNotLetter) == 0;
}

// Text without white space whose only '=' are its final padding, decoded in one pass;
// nothing for any other text, which the general decoding then judges.
std::optional<std::vector<std::uint8_t>> decodeCompact(std::string_view text) {
  std::size_t n = text.size();
  if (n % 4 == 0 && n > 0 && text[n - 1] == '=') {
    --n;
    if (text[n - 1] == '=') --n;
  }
  const std::size_t groups = n / 4, tail = n % 4;
  if (tail == 1) return std::nullopt;
  std::uint32_t last = 0;
  for (std::size_t i = 0; i < tail; ++i) last |= placed(static_cast<int>(i), text[groups * 4 + i]);
  if (last & kNotLetter) return std::nullopt;
  const auto lastBytes = groupBytes(last);

  // Decoded a piece at a time through a small buffer that stays in cache, so the
  // result is written once and never zero-filled first.
  std::vector<std::uint8_t> out;
  out.reserve(groups * 3 + (tail == 0 ? 0 : tail - 1));
  constexpr std::size_t kPieceGroups = 512;
  std::uint8_t piece[kPieceGroups * 3 + 1];
  for (std::size_t g = 0; g < groups; g += kPieceGroups) {
    const std::size_t k = std::min(kPieceGroups, groups - g);
    if (!decodeGroups(text.data() + g * 4, k, piece)) return std::nullopt;
    out.insert(out.end(), piece, piece + k * 3);
  }
  if (tail >= 2) out.push_back(lastBytes[0]);
  if (tail == 3) out.push_back(lastBytes[1]);
  return out;
}

}  // namespace

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t n) {
  const std::size_t start = out.size();
  out.resize(start + (n + 2) / 3 * 4, '=');
  char* o = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  if (n - i == 1) {
    const std::uint32_t v = std::uint32_t{data[i]} << 16;
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
  } else if (n - i == 2) {
    const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
  }
}

std::string base64Encode(const std::uint8_t* data, std::size_t n) {
  std::string out;
  appendBase64(out, data, n);
  return out;
}

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
  return base64Encode(bytes.data(), bytes.size());
}

std::string base64Encode(std::string_view bytes) {
  return base64Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::vector<std::uint8_t>> base64DecodeForgiving(std::string_view text) {
  if (auto compact = decodeCompact(text)) return compact;
  // First pass: count the characters that are not white space, and find the last two
  // of them, which decide how much padding to drop.
  std::size_t count = 0;
  std::size_t last = text.size(), beforeLast = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (sextet(text[i]) == kSpace) continue;
    ++count;
    beforeLast = last;
    last = i;
  }
  if (count % 4 == 0 && count > 0 && text[last] == '=') {
    --count;
    if (text[beforeLast] == '=') --count;
  }
  if (count % 4 == 1) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.resize(count / 4 * 3 + (count % 4 == 0 ? 0 : count % 4 - 1));
  std::uint8_t* o = out.data();
  const char* p = text.data();
  std::size_t left = count;  // alphabet characters still to read
  std::uint32_t acc = 0;
  int have = 0;
  while (left > 0) {
    // Fast path: four alphabet characters in a row, no white space.
    if (have == 0 && left >= 4) {
      const std::uint8_t a = sextet(p[0]), b = sextet(p[1]), c = sextet(p[2]), d = sextet(p[3]);
      if (((a | b | c | d) & (kSpace | kBad)) == 0) {
        const std::uint32_t v = (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        *o++ = static_cast<std::uint8_t>(v >> 16);
        *o++ = static_cast<std::uint8_t>(v >> 8);
        *o++ = static_cast<std::uint8_t>(v);
        p += 4;
        left -= 4;
        continue;
      }
    }
    const std::uint8_t s = sextet(*p++);
    if (s == kSpace) continue;
    if (s == kBad) return std::nullopt;  // includes '=' before the end
    acc = (acc << 6) | s;
    --left;
    if (++have == 4) {
      *o++ = static_cast<std::uint8_t>(acc >> 16);
      *o++ = static_cast<std::uint8_t>(acc >> 8);
      *o++ = static_cast<std::uint8_t>(acc);
      acc = 0;
      have = 0;
    }
  }
  // Two or three characters over carry one or two bytes; their spare bits are dropped.
  if (have == 2) {
    *o++ = static_cast<std::uint8_t>(acc >> 4);
  } else if (have == 3) {
    *o++ = static_cast<std::uint8_t>(acc >> 10);
    *o++ = static_cast<std::uint8_t>(acc >> 2);
  }
  return out;
}

}  // namespace dad
