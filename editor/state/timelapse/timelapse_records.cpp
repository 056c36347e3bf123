/*
 * Turns snapshots into the lines of a recording file and back, and names that file after the
 * document's path. Pixels travel as a RunList: rleEncode makes value and count pairs,
 * appendTimelapseSnapshotLine writes them as a JSON array, and parseTimelapseFile rebuilds the
 * list through snapshotOfLine for rleDecode to expand. Reading goes line by line, so a damaged
 * line costs only itself. The functions share no state and need no order of calls.
 */
#include "editor/state/timelapse/timelapse_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <boost/uuid/detail/sha1.hpp>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/core/values/json.h"

namespace dad {

// Seven bits go into each byte, lowest first, and the top bit says that more follow: 300 becomes
// 0xAC 0x02. The loop body runs once even for 0, which so still takes a byte.
void RunList::push(std::uint32_t value) {
  do {
    const auto low = static_cast<std::uint8_t>(value & 0x7f);
    value >>= 7;
    bytes_.push_back(value ? static_cast<std::uint8_t>(low | 0x80) : low);
  } while (value);
  ++size_;
}

std::vector<std::uint32_t> RunList::values() const {
  std::vector<std::uint32_t> out;
  out.reserve(size_);
  forEach([&](std::uint32_t v) { out.push_back(v); });
  return out;
}

RunList runListOf(std::span<const std::uint32_t> values) {
  RunList runs;
  for (std::uint32_t v : values) runs.push(v);
  return runs;
}

// Indices 5 5 5 0 give the list 5, 3, 0, 1. Runs of 0 are written too, because rleDecode places a
// run only by the counts before it.
RunList rleEncode(std::span<const std::uint8_t> indices) {
  RunList runs;
  for (std::size_t i = 0; i < indices.size();) {
    std::size_t end = i + 1;
    while (end < indices.size() && indices[end] == indices[i]) ++end;
    runs.push(indices[i]);
    runs.push(static_cast<std::uint32_t>(end - i));
    i = end;
  }
  return runs;
}

Pixels rleDecode(const RunList& runs, std::size_t n) {
  Pixels out(n, 0);
  std::size_t at = 0;
  std::uint32_t value = 0;
  bool haveValue = false;
  // A value is parked until its count arrives, so a last value without a count paints nothing.
  runs.forEach([&](std::uint32_t v) {
    if (!haveValue) {
      value = v;
      haveValue = true;
      return;
    }
    haveValue = false;
    if (at >= n) return;
    // at never passes n, so the subtraction cannot wrap: with n 10 and at 7, a count of 50 fills 3
    // places.
    const std::size_t take = std::min<std::size_t>(v, n - at);
    if (value > 0 && value <= 255) std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), take, static_cast<std::uint8_t>(value));
    at += take;
  });
  return out;
}

// A shared palette is settled by its pointer, without comparing colours. Runs are compared as
// stored, so the same picture split into different runs counts as different; rleEncode never
// splits a run.
bool sameSnapshot(const TimelapseSnapshot& a, const TimelapseSnapshot& b) {
  return a.w == b.w && a.h == b.h && (a.palette == b.palette || *a.palette == *b.palette) && a.rle == b.rle;
}

std::string timelapseHeaderLine() { return "{\"v\":1}\n"; }

namespace {

void appendWord(std::string& out, std::uint64_t v) {
  // The largest 64-bit value has 20 digits, so the conversion cannot run out of room.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, end);
}

}  // namespace

// Adds to out without clearing it, so several lines can be gathered in one string. The palette
// pointer must not be null.
void appendTimelapseSnapshotLine(std::string& out, const TimelapseSnapshot& s) {
  out += "{\"t\":";
  appendJsNumber(out, s.t);
  out += ",\"w\":";
  appendJsNumber(out, s.w);
  out += ",\"h\":";
  appendJsNumber(out, s.h);
  out += ",\"palette\":[";
  for (std::size_t i = 0; i < s.palette->size(); ++i) {
    if (i) out += ',';
    appendWord(out, (*s.palette)[i]);
  }
  out += "],\"rle\":[";
  bool first = true;
  s.rle.forEach([&](std::uint32_t v) {
    if (!first) out += ',';
    first = false;
    appendWord(out, v);
  });
  out += "]}\n";
}

std::string timelapseSnapshotLine(const TimelapseSnapshot& s) {
  std::string out;
  appendTimelapseSnapshotLine(out, s);
  return out;
}

namespace {

// A whole number the list may hold: 0 to 2^32 - 1.
bool asRunWord(const Json& v, std::uint32_t& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > 0xffffffffu) return false;
    out = static_cast<std::uint32_t>(u);
    return true;
  }
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Numbers not stored as unsigned pass by value: 3.0 is taken as 3, while 2.5 and -1 fail. The
  // negated range test also turns away NaN.
  if (!(d >= 0 && d <= 4294967295.0) || std::floor(d) != d) return false;
  out = static_cast<std::uint32_t>(d);
  return true;
}

bool asSnapshotSide(const Json& v, int& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(d >= 0 && d <= kMaxSnapshotSide) || std::floor(d) != d) return false;
  out = static_cast<int>(d);
  return true;
}

// The line's snapshot, or false when it is not one. Sizes, colours and runs the editor
// could not have written (fractions, negatives, a side past kMaxSnapshotSide) make a
// line no snapshot rather than a picture too large to decode.
bool snapshotOfLine(const Json& j, TimelapseSnapshot& s) {
  if (!j.is_object()) return false;
  const Json* t = jsonMember(j, "t");
  const Json* w = jsonMember(j, "w");
  const Json* h = jsonMember(j, "h");
  const Json* palette = jsonMember(j, "palette");
  const Json* rle = jsonMember(j, "rle");
  if (!t || !t->is_number() || !w || !h || !palette || !palette->is_array() || !rle || !rle->is_array()) return false;
  // s is filled while the checks go on, so after a false answer it may be half written and has to
  // be thrown away.
  s.t = t->get<double>();
  if (!asSnapshotSide(*w, s.w) || !asSnapshotSide(*h, s.h)) return false;
  std::vector<Color> colors;
  colors.reserve(palette->size());
  for (const Json& c : *palette) {
    std::uint32_t v = 0;
    if (!asRunWord(c, v)) return false;
    colors.push_back(v);
  }
  for (const Json& r : *rle) {
    std::uint32_t v = 0;
    if (!asRunWord(r, v)) return false;
    s.rle.push(v);
  }
  s.rle.shrink();
  s.palette = std::make_shared<const std::vector<Color>>(std::move(colors));
  return true;
}

}  // namespace

TimelapseFile parseTimelapseFile(std::string_view text) {
  TimelapseFile file;
  bool firstLine = true;
  std::size_t start = 0;
  // The <= gives text after the last newline its turn, so a final line without a newline is read
  // too.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = jsTrim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    // Blank lines do not use up the first place, but an unparsable line does. A first line that is
    // no header falls through and is tried as a snapshot.
    const bool wasFirst = firstLine;
    firstLine = false;
    const Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    if (wasFirst && j.is_object()) {
      const Json* v = jsonMember(j, "v");
      if (v && v->is_number() && v->get<double>() == 1) continue;
    }
    TimelapseSnapshot s;
    if (!snapshotOfLine(j, s)) continue;
    // Only the snapshot kept just before is compared: palettes A, B, A stay three vectors.
    if (!file.snapshots.empty() && *file.snapshots.back().palette == *s.palette) s.palette = file.snapshots.back().palette;
    file.snapshots.push_back(std::move(s));
  }
  return file;
}

double estimateTimelapseBytes(std::span<const TimelapseSnapshot> snapshots) {
  double total = 0;
  for (const TimelapseSnapshot& s : snapshots)
    total += 40 + 11 * static_cast<double>(s.palette->size()) + 6 * static_cast<double>(s.rle.size());
  return total;
}

std::uint32_t timelapsePathHash(std::string_view path) {
  std::uint32_t h = 5381;
  // Unsigned arithmetic does the wrapping. The path "a" gives 5381 * 33 + 97 = 177670.
  for (char16_t unit : toUtf16(path)) h = h * 33 + unit;
  return h;
}

namespace {

// "art/my pic.px" becomes "my_pic.px". A path ending in a slash gives an empty name, and a
// character outside the basic plane gives two underscores, one per UTF-16 unit.
std::string safeLastSegment(std::string_view path) {
  const std::u16string units = toUtf16(path);
  const std::size_t slash = units.rfind(u'/');
  const std::size_t from = slash == std::u16string::npos ? 0 : slash + 1;
  std::string name;
  for (std::size_t i = from; i < units.size(); ++i) {
    const char16_t c = units[i];
    const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                      c == u'.' || c == u'_' || c == u'-';
    name += kept ? static_cast<char>(c) : '_';
  }
  return name;
}

}  // namespace

std::string timelapseFileName(std::string_view path) {
  const std::string name = safeLastSegment(path);
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, timelapsePathHash(path), 16).ptr;
  return name + "-" + std::string(hex, end) + ".rec";
}

std::string timelapseRecordingName(std::string_view path) {
  boost::uuids::detail::sha1 sha;
  sha.process_bytes(path.data(), path.size());
  boost::uuids::detail::sha1::digest_type digest;
  sha.get_digest(digest);
  std::string hex;
  for (unsigned word : digest) {
    char buf[9];
    // The padding to eight digits keeps the name's length fixed and the words' borders in place;
    // buf holds them and the closing null.
    std::snprintf(buf, sizeof buf, "%08x", word);
    hex += buf;
  }
  return safeLastSegment(path) + "-" + hex + ".rec";
}

std::string timelapseDir(const std::string& home) { return home + "/.quv/timelapse"; }

}  // namespace dad
