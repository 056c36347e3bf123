#include "editor/formats/export/gif_lzw.h"

#include <algorithm>
#include <cstddef>

namespace dad {

namespace {

constexpr unsigned kMaxCodes = 4096;  // 12-bit codes
constexpr int kMaxWidth = 12;
// A code is cut short at a change of colour only when the next code then ends at least
// this many pixels further on: a shorter code spends a dictionary slot on a string the
// dictionary already holds, so an even trade is a loss.
constexpr std::size_t kShortenGain = 2;
// The changes of colour tried, the nearest to the end of the match first; nearly all the
// gain comes from the last one.
constexpr int kCuts = 4;

struct BitWriter {
  std::vector<std::uint8_t>& bytes;
  std::uint64_t pending = 0;
  int count = 0;

  void put(unsigned code, int width) {
    pending |= static_cast<std::uint64_t>(code) << count;
    count += width;
    for (; count >= 8; count -= 8, pending >>= 8) bytes.push_back(static_cast<std::uint8_t>(pending));
  }
  void flush() {
    if (count > 0) bytes.push_back(static_cast<std::uint8_t>(pending));
  }
};

// The longest match at a position, with the colour changes inside it where a code could end.
struct Match {
  std::size_t length = 0;
  unsigned code = 0;
  int cuts = 0;  // how many changes were seen; the last kCuts are kept
  std::size_t cutLength[kCuts] = {};
  unsigned cutCode[kCuts] = {};
};

struct Encoder {
  std::span<const std::uint8_t> px;
  int bits;
  LzwTables& tables;
  BitWriter out;
  unsigned clear = 1u << bits, next = clear + 2;
  int width = bits + 1;

  unsigned childOf(unsigned code, std::uint8_t pixel) const { return tables.child[code << bits | pixel]; }

  std::size_t matchLength(std::size_t at) const {
    unsigned code = px[at];
    std::size_t length = 1;
    for (unsigned c; at + length < px.size() && (c = childOf(code, px[at + length])) != 0; ++length) code = c;
    return length;
  }

  Match longestMatch(std::size_t at) const {
    Match m;
    m.code = px[at];
    m.length = 1;
    for (unsigned c; at + m.length < px.size() && (c = childOf(m.code, px[at + m.length])) != 0; ++m.length) {
      if (px[at + m.length] != px[at + m.length - 1]) {
        m.cutLength[m.cuts % kCuts] = m.length;
        m.cutCode[m.cuts % kCuts] = m.code;
        ++m.cuts;
      }
      m.code = c;
    }
    return m;
  }

  // How far the next code reaches after the whole match: the entry this code adds (the
  // match and the pixel after it) may already serve the next code, on a repeat.
  std::size_t reachAfterWhole(std::size_t at, std::size_t length) const {
    const std::size_t from = at + length;
    std::size_t reach = matchLength(from);
    const std::size_t added = length + 1;
    if (reach < added && from + added <= px.size() &&
        std::equal(px.begin() + static_cast<std::ptrdiff_t>(from), px.begin() + static_cast<std::ptrdiff_t>(from + added),
                   px.begin() + static_cast<std::ptrdiff_t>(at)))
      reach = added;
    return length + reach;
  }

  // The length and code to write at `at`.
  std::pair<std::size_t, unsigned> chosen(std::size_t at) const {
    const Match m = longestMatch(at);
    if (m.cuts == 0 || at + m.length == px.size()) return {m.length, m.code};
    std::pair<std::size_t, unsigned> best{m.length, m.code};
    std::size_t bestReach = reachAfterWhole(at, m.length);
    for (int i = m.cuts - 1; i >= std::max(0, m.cuts - kCuts); --i) {
      const std::size_t length = m.cutLength[i % kCuts];
      const std::size_t reach = length + matchLength(at + length);
      if (reach >= bestReach + kShortenGain) {
        bestReach = reach;
        best = {length, m.cutCode[i % kCuts]};
      }
    }
    return best;
  }

  // The decoder makes an entry for every code but the first after a clear; a cut-short
  // code makes one the table already holds, which still takes its number.
  void addEntry(unsigned code, std::uint8_t pixel) {
    const std::uint32_t slot = code << bits | pixel;
    if (tables.child[slot] == 0) {
      tables.child[slot] = static_cast<std::uint16_t>(next);
      tables.inserted.push_back(slot);
    }
    if (++next == kMaxCodes) {
      out.put(clear, kMaxWidth);
      reset();
    } else if (next > (1u << width)) {
      ++width;
    }
  }

  void reset() {
    for (std::uint32_t slot : tables.inserted) tables.child[slot] = 0;
    tables.inserted.clear();
    next = clear + 2;
    width = bits + 1;
  }

  void run() {
    out.put(clear, width);
    for (std::size_t at = 0;;) {
      const auto [length, code] = chosen(at);
      out.put(code, width);
      at += length;
      if (at == px.size()) break;
      addEntry(code, px[at]);
    }
    // The decoder has made the entry of the last code by now, which may widen the codes.
    out.put(clear + 1, next + 1 > (1u << width) ? width + 1 : width);
    out.flush();
    reset();
  }
};

}  // namespace

int lzwMinimumCodeSize(std::span<const std::uint8_t> indices) {
  std::uint8_t highest = 0;
  for (std::uint8_t v : indices) highest = std::max(highest, v);
  int bits = 2;
  while (bits < 8 && (1u << bits) <= highest) ++bits;
  return bits;
}

void appendLzwImageData(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> indices, LzwTables& tables) {
  const int bits = lzwMinimumCodeSize(indices);
  if (tables.child.size() < (std::size_t{kMaxCodes} << bits)) tables.child.assign(std::size_t{kMaxCodes} << bits, 0);
  tables.codes.clear();
  Encoder{indices, bits, tables, BitWriter{tables.codes}}.run();
  out.push_back(static_cast<std::uint8_t>(bits));
  for (std::size_t at = 0; at < tables.codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, tables.codes.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), tables.codes.begin() + static_cast<std::ptrdiff_t>(at),
               tables.codes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

}  // namespace dad
