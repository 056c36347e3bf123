/*
 * Turns a document's frames into the bytes of an animated GIF. Each frame is flattened to palette
 * indices, remapped so transparent colours share index 0, enlarged by whole pixels and handed to a
 * stream that adds its colour table, delay and LZW data. When colour cycles are baked, the
 * timeline is first cut at each moment a frame or a ramp changes, and each piece becomes a frame
 * with its own palette. The stream takes an empty byte buffer to mean that the next frame is the
 * first, and finishing moves that buffer out, so it must come last.
 */
#include "editor/formats/export/gif_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "editor/core/colour/color_cycle.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/js_value.h"
#include "editor/formats/export/gif_lzw.h"

namespace dad {

namespace {

// Rounds milliseconds to the nearest ten, the finest step a GIF delay can express: 14 gives 10 and
// 16 gives 20.
long long round10(double x) { return static_cast<long long>(jsRound(x / 10)) * 10; }

// The colour table: the triples padded with black to a power of two (at least 2); the
// size field of a table of 2^(n + 1) entries is n.
struct GifColorTable {
  std::vector<std::uint8_t> bytes;
  int sizeField = 0;
};

// Five colours pass over tables of 2 and 4 and stop at 8, so the size field is 2 and the table has
// 24 bytes. The field stops at 7, which is 256 entries; colours beyond that are left out by the
// second bound of the copy loop.
GifColorTable colorTable(const std::vector<Color>& colors) {
  auto triples = gifPaletteTriples(colors);
  GifColorTable table;
  while (table.sizeField < 7 && (2u << table.sizeField) < triples.size()) ++table.sizeField;
  table.bytes.assign(std::size_t{3} << (table.sizeField + 1), 0);
  for (std::size_t i = 0; i < triples.size() && 3 * i < table.bytes.size(); ++i)
    std::copy(triples[i].begin(), triples[i].end(), table.bytes.begin() + static_cast<std::ptrdiff_t>(3 * i));
  return table;
}

// Pixels of indices whose colour is mostly transparent become index 0, when any entry
// but 0 is; scaled by repeating each pixel. An index past the palette (a damaged file)
// shows as transparent on the canvas, so it is written as 0 rather than as a colour the
// table does not hold.
Pixels framePixels(const Document& doc, const std::string& frameId, const std::vector<Color>& colors, int scale) {
  std::array<std::uint8_t, 256> written{};  // the index each index goes out as
  bool translucent = false;
  // Starts at 1 because index 0 goes out as 0 whatever its alpha.
  for (std::size_t i = 1; i < colors.size(); ++i) translucent = translucent || (colors[i] & 0xff) < 128;
  for (std::size_t i = 0; i < colors.size() && i < written.size(); ++i)
    written[i] = translucent && (colors[i] & 0xff) < 128 ? 0 : static_cast<std::uint8_t>(i);
  Pixels indices = flattenIndexed(doc, frameId);
  for (auto& p : indices) p = written[p];
  if (scale == 1) return indices;
  const std::size_t w = static_cast<std::size_t>(doc.width), s = static_cast<std::size_t>(scale);
  // Indices 3 5 at scale 2 become the row 3 3 5 5, which is then copied once, making 8 pixels. The
  // walk below goes by whole rows, so the index count must be a multiple of the document's width.
  Pixels out(indices.size() * s * s);
  auto to = out.begin();
  for (auto row = indices.begin(); row != indices.end(); row += static_cast<std::ptrdiff_t>(w)) {
    const auto first = to;
    for (auto p = row; p != row + static_cast<std::ptrdiff_t>(w); ++p) to = std::fill_n(to, s, *p);
    for (std::size_t copy = 1; copy < s; ++copy) to = std::copy(first, first + static_cast<std::ptrdiff_t>(w * s), to);
  }
  return out;
}

// The file holds 16 bits of hundredths; a longer duration (only a damaged file has one)
// is cut to the longest the format can say.
int delayHundredths(double delayMs) {
  // A delay of 4 ms is raised to 10 and gives 1; 33 ms gives 3. The upper limit is applied while
  // the value is still a double, so a huge duration cannot overflow the cast to int.
  const double hundredths = jsRound(std::max(10.0, jsRound(delayMs)) / 10);
  return static_cast<int>(std::min(hundredths, 65535.0));
}

// Low byte first, as GIF stores its numbers: 300 goes out as 0x2C, 0x01. The value must lie
// between 0 and 65535.
void put16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// No list selects every frame, while an empty list selects none.
bool selected(const std::optional<std::vector<std::string>>& ids, const std::string& id) {
  return !ids || std::find(ids->begin(), ids->end(), id) != ids->end();
}

void startGif(std::vector<std::uint8_t>& bytes, int width, int height, const GifColorTable& global) {
  static constexpr std::uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
  bytes.insert(bytes.end(), std::begin(kSignature), std::end(kSignature));
  put16(bytes, width);
  put16(bytes, height);
  // 0xF0 announces a global table with 8 bits per channel, and the low three bits carry the
  // table's size. The two zeros are the background index and an unstated pixel aspect ratio.
  bytes.insert(bytes.end(), {static_cast<std::uint8_t>(0xF0 | global.sizeField), 0, 0});
  bytes.insert(bytes.end(), global.bytes.begin(), global.bytes.end());
  // Loop forever.
  static constexpr std::uint8_t kLoop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E',
                                           '2',  '.',  '0', 3,   1,   0,   0,   0};
  bytes.insert(bytes.end(), std::begin(kLoop), std::end(kLoop));
}

}  // namespace

void GifStream::frame(const Pixels& pixels, const std::vector<Color>& colors, double delayMs) {
  const GifColorTable table = colorTable(colors);
  // Read before the header goes in, since the buffer is no longer empty after that and the
  // descriptor below still needs the answer.
  const bool first = bytes_.empty();
  if (first) startGif(bytes_, width_, height_, table);
  const int delay = delayHundredths(delayMs);
  // Graphic control: restore to background, transparent index 0.
  bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, 0x09, static_cast<std::uint8_t>(delay & 0xff),
                               static_cast<std::uint8_t>(delay >> 8), 0, 0});
  bytes_.push_back(0x2C);
  put16(bytes_, 0);
  put16(bytes_, 0);
  put16(bytes_, width_);
  put16(bytes_, height_);
  // Zero makes the first frame use the global table just written; 0x80 announces a local table,
  // which must follow this byte directly.
  bytes_.push_back(first ? 0 : static_cast<std::uint8_t>(0x80 | table.sizeField));
  if (!first) bytes_.insert(bytes_.end(), table.bytes.begin(), table.bytes.end());
  appendLzwImageData(bytes_, pixels, lzw_);
}

std::vector<std::uint8_t> GifStream::finish() {
  bytes_.push_back(0x3B);
  return std::move(bytes_);
}

// A colour keeps red in its top byte and alpha in its lowest, so 0x11223344 gives 0x11, 0x22,
// 0x33.
std::vector<std::array<std::uint8_t, 3>> gifPaletteTriples(const std::vector<Color>& colors) {
  std::vector<std::array<std::uint8_t, 3>> out;
  for (Color c : colors)
    out.push_back({static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                   static_cast<std::uint8_t>(c >> 8)});
  if (out.size() < 2) out.push_back({0, 0, 0});
  return out;
}

std::optional<ColorCycleBake> bakeColorCycles(const Document& doc) {
  std::vector<Ramp> ramps = cyclingRamps(doc);
  // Leaving when there are no frames also keeps the animation length below from being zero, and it
  // is used as a divisor.
  if (ramps.empty() || doc.frames.empty()) return std::nullopt;
  std::vector<long long> durations;
  long long animation = 0;
  for (const FrameP& f : doc.frames) {
    durations.push_back(std::max<long long>(10, static_cast<long long>(jsRound(f->durationMs))));
    animation += durations.back();
  }
  long long loop = animation;
  // The loop must end where the animation and every ramp are back at their start: an animation of
  // 200 ms and a ramp period of 300 ms need 600 ms.
  for (const Ramp& r : ramps) loop = lcm(loop, cyclePeriodMs(r));
  // An upper bound on the events, found before any is stored. Two frames in a 200 ms animation
  // over 600 ms count 3 x 2, and a ramp stepping each 100 ms adds 6, giving 12 even where the
  // moments coincide.
  long long estimate = (loop + animation - 1) / animation * static_cast<long long>(doc.frames.size());
  for (const Ramp& r : ramps) estimate += (loop + r.cycle->stepMs - 1) / r.cycle->stepMs;
  ColorCycleBake bake;
  bake.totalMs = loop;
  // A capped bake carries no frames, and the encoder then writes the document's plain frames
  // instead.
  if (loop <= 0 || estimate > kMaxBakedGifFrames) {
    bake.capped = true;
    return bake;
  }
  // The set sorts the moments and merges those where a frame and a ramp change together.
  std::set<long long> events;
  for (long long pass = 0; pass < loop; pass += animation) {
    long long t = pass;
    for (long long d : durations) {
      if (t < loop) events.insert(t);
      t += d;
    }
  }
  for (const Ramp& r : ramps)
    for (long long t = 0; t < loop; t += r.cycle->stepMs) events.insert(t);
  for (auto it = events.begin(); it != events.end(); ++it) {
    auto next = std::next(it);
    const long long t = *it, after = next == events.end() ? loop : *next;
    // Both ends are rounded rather than their difference, so errors do not add up: events at 0, 33
    // and 66 in a loop of 100 give delays of 30, 40 and 30.
    const long long delay = round10(static_cast<double>(after)) - round10(static_cast<double>(t));
    if (delay <= 0) continue;
    // With durations of 100 and 50, the moment 120 passes the first frame, leaves 20 and falls in
    // the second.
    long long within = t % animation;
    std::size_t shown = doc.frames.size() - 1;
    for (std::size_t i = 0; i < durations.size(); ++i) {
      if (within < durations[i]) {
        shown = i;
        break;
      }
      within -= durations[i];
    }
    bake.frames.push_back({doc.frames[shown]->id, static_cast<int>(delay),
                           cycledPaletteColors(doc, static_cast<double>(t)).value_or(doc.palette->colors)});
  }
  return bake;
}

Result<std::vector<std::uint8_t>> encodeDocumentGif(const Document& doc, const GifOptions& options) {
  // A scale that is NaN or infinite counts as 1; 2.7 becomes 2 and 0.3 becomes 1.
  const int scale = std::isfinite(options.scale) ? std::clamp(static_cast<int>(std::floor(options.scale)), 1, 4096) : 1;
  const long long width = static_cast<long long>(doc.width) * scale, height = static_cast<long long>(doc.height) * scale;
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    return fail("the GIF would be " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels, more than a GIF can hold");
  GifStream stream(static_cast<int>(width), static_cast<int>(height));
  std::optional<ColorCycleBake> bake = options.bakeCycles ? bakeColorCycles(doc) : std::nullopt;
  if (bake && !bake->capped && !bake->frames.empty()) {
    // Frames are filtered after baking, so the ones kept have the delays and palettes they had in
    // the full timeline.
    for (const BakedGifFrame& f : bake->frames)
      if (selected(options.frameIds, f.frameId))
        stream.frame(framePixels(doc, f.frameId, f.colors, scale), f.colors, f.delayMs);
  } else {
    for (const FrameP& f : doc.frames)
      if (selected(options.frameIds, f->id))
        stream.frame(framePixels(doc, f->id, doc.palette->colors, scale), doc.palette->colors, f->durationMs);
  }
  return stream.finish();
}

}  // namespace dad
