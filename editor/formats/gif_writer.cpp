/*
 * Encodes a document as a looping animated GIF through giflib, collecting the bytes in memory. The
 * export validates the size, then feeds a stream either the document's frames or a baked sequence
 * in which palette cycling is spelled out as extra frames. Each frame is flattened to indices,
 * scaled, and written with its own colours. Index 0 is the transparent one throughout, so the
 * pixel preparation and the frame header have to agree on it. The stream opens at the first frame
 * and must be finished to get the bytes, while errors from giflib are thrown as exceptions.
 */
#include "editor/formats/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "editor/core/color_cycle.h"
#include "editor/core/composite.h"
#include "editor/core/js_value.h"

namespace dad {

namespace {

// Rounds milliseconds to a multiple of 10, the smallest step a GIF delay can express.
long long round10(double x) { return static_cast<long long>(jsRound(x / 10)) * 10; }

// Output callback for giflib. UserData is the byte vector handed to EGifOpen, and returning the
// full length reports success.
int writeBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A colour map of the triples, padded with black to a power of two (at least 2).
ColorMapObject* colorMap(const std::vector<Color>& colors) {
  auto triples = gifPaletteTriples(colors);
  // GIF colour tables have power-of-two sizes, so 5 colours take a table of 8. Entries past 256
  // are dropped.
  int size = 2;
  while (size < static_cast<int>(triples.size()) && size < 256) size *= 2;
  std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < triples.size() && i < entries.size(); ++i)
    entries[i] = GifColorType{triples[i][0], triples[i][1], triples[i][2]};
  return GifMakeMapObject(size, entries.data());
}

// Pixels of indices whose colour is mostly transparent become index 0, when any entry
// but 0 is; scaled by repeating each pixel. An index past the palette (a damaged file)
// shows as transparent on the canvas, so it is written as 0 rather than as a colour the
// table does not hold.
std::vector<GifByteType> framePixels(const Document& doc, const std::string& frameId,
                                     const std::vector<Color>& colors, int scale) {
  Pixels indices = flattenIndexed(doc, frameId);
  bool translucent = false;
  // Entry 0 is not examined since it is transparent anyway. Alpha is the lowest byte of a colour,
  // and below 128 counts as transparent.
  for (std::size_t i = 1; i < colors.size(); ++i) translucent = translucent || (colors[i] & 0xff) < 128;
  for (auto& p : indices)
    if (p >= colors.size() || (translucent && (colors[p] & 0xff) < 128)) p = 0;
  const std::size_t w = static_cast<std::size_t>(doc.width), h = static_cast<std::size_t>(doc.height);
  const std::size_t s = static_cast<std::size_t>(scale);
  std::vector<GifByteType> out(w * s * h * s);
  // Integer division repeats source pixels: at scale 3, output column 7 reads source column 2.
  for (std::size_t y = 0; y < h * s; ++y)
    for (std::size_t x = 0; x < w * s; ++x) out[y * w * s + x] = indices[(y / s) * w + x / s];
  return out;
}

// The file holds 16 bits of hundredths; a longer duration (only a damaged file has one)
// is cut to the longest the format can say.
int delayHundredths(double delayMs) {
  // Rounds to whole milliseconds, raises the result to at least 10, then rounds to hundredths:
  // 16.6 ms becomes 17, then 2; 3 ms becomes 10, then 1.
  const double hundredths = jsRound(std::max(10.0, jsRound(delayMs)) / 10);
  return static_cast<int>(std::min(hundredths, 65535.0));
}

// Wraps one giflib encoder: call frame for each image, then finish once. The encoder keeps the
// address of bytes_, so an opened stream must stay where it is and not be copied. The destructor
// closes the encoder if an exception prevents finish from running.
class GifStream {
 public:
  GifStream(int width, int height) : width_(width), height_(height) {}
  ~GifStream() {
    if (gif_) EGifCloseFile(gif_, nullptr);
  }

  void frame(const std::vector<GifByteType>& pixels, const std::vector<Color>& colors, double delayMs) {
    ColorMapObject* map = colorMap(colors);
    // Opening waits for the first frame because its colours become the file's global table.
    if (!gif_) open(map);
    GraphicsControlBlock gcb{};
    // Each frame is cleared before the next one, so transparent pixels do not show the previous
    // image.
    gcb.DisposalMode = DISPOSE_BACKGROUND;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delayHundredths(delayMs);
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext));
    // The first image uses the global table, which already holds its colours; later images bring a
    // local table. giflib makes its own copy, so the map is freed right after.
    check(EGifPutImageDesc(gif_, 0, 0, width_, height_, false, first_ ? nullptr : map));
    GifFreeMapObject(map);
    first_ = false;
    for (int y = 0; y < height_; ++y)
      check(EGifPutLine(gif_, const_cast<GifByteType*>(pixels.data()) + static_cast<std::size_t>(y) * width_, width_));
  }

  std::vector<std::uint8_t> finish() {
    if (!gif_) return {0x3B};  // no frame: only the trailer
    int error = 0;
    int closed = EGifCloseFile(gif_, &error);
    // Cleared before the status check so that the destructor does not close the encoder a second
    // time. Closing writes the trailer, so the bytes are complete only after it.
    gif_ = nullptr;
    if (closed != GIF_OK) throw std::runtime_error("GIF encoding failed");
    return std::move(bytes_);
  }

 private:
  void open(ColorMapObject* globalMap) {
    int error = 0;
    gif_ = EGifOpen(&bytes_, writeBytes, &error);
    if (!gif_) throw std::runtime_error("GIF encoding failed");
    // Extensions need the GIF89a header, and the version has to be set before the screen
    // descriptor writes it.
    EGifSetGifVersion(gif_, true);
    check(EGifPutScreenDesc(gif_, width_, height_, 8, 0, globalMap));
    // The application extension that makes players repeat the animation. In the second block, 1 is
    // the sub-block id and the following two bytes are the repeat count, where 0 means forever.
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    static const GifByteType kLoop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif_, 11, kNetscape));
    check(EGifPutExtensionBlock(gif_, 3, kLoop));
    check(EGifPutExtensionTrailer(gif_));
  }
  static void check(int status) {
    if (status != GIF_OK) throw std::runtime_error("GIF encoding failed");
  }

  int width_, height_;
  GifFileType* gif_ = nullptr;
  bool first_ = true;
  std::vector<std::uint8_t> bytes_;
};

// No list accepts each frame; an empty list accepts none.
bool selected(const std::optional<std::vector<std::string>>& ids, const std::string& id) {
  return !ids || std::find(ids->begin(), ids->end(), id) != ids->end();
}

}  // namespace

std::vector<std::array<std::uint8_t, 3>> gifPaletteTriples(const std::vector<Color>& colors) {
  std::vector<std::array<std::uint8_t, 3>> out;
  for (Color c : colors)
    out.push_back({static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                   static_cast<std::uint8_t>(c >> 8)});
  if (out.size() < 2) out.push_back({0, 0, 0});
  return out;
}

// Finds the shortest time after which both the frames and the colour ramps repeat, and emits a
// frame at each moment either changes. Returns none if nothing cycles or there are no frames. If
// the result would be too long, it comes back capped and without frames.
std::optional<ColorCycleBake> bakeColorCycles(const Document& doc) {
  std::vector<Ramp> ramps = cyclingRamps(doc);
  if (ramps.empty() || doc.frames.empty()) return std::nullopt;
  std::vector<long long> durations;
  long long animation = 0;
  for (const FrameP& f : doc.frames) {
    durations.push_back(std::max<long long>(10, static_cast<long long>(jsRound(f->durationMs))));
    animation += durations.back();
  }
  long long loop = animation;
  // Two frames of 100 ms and a ramp period of 300 ms give a loop of 600 ms, three passes of the
  // animation.
  for (const Ramp& r : ramps) loop = lcm(loop, cyclePeriodMs(r));
  // An upper bound worked out before any event is stored: frames in all passes plus ramp steps,
  // both rounded up. Moments that coincide are counted more than once here but are merged by the
  // set below.
  long long estimate = (loop + animation - 1) / animation * static_cast<long long>(doc.frames.size());
  for (const Ramp& r : ramps) estimate += (loop + r.cycle->stepMs - 1) / r.cycle->stepMs;
  ColorCycleBake bake;
  bake.totalMs = loop;
  if (loop <= 0 || estimate > kMaxBakedGifFrames) {
    bake.capped = true;
    return bake;
  }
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
    // Rounds the absolute times rather than the length, so errors do not add up: events at 0, 33,
    // 66 and a loop end of 100 give 30, 40 and 30. An event that rounds to the same time as the
    // next one is skipped.
    const long long delay = round10(static_cast<double>(after)) - round10(static_cast<double>(t));
    if (delay <= 0) continue;
    // Finds the document frame on show by walking the durations from the start of the current
    // pass: at 250 ms with two 100 ms frames, 50 ms remain and frame 0 is shown.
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

// Throws when the scaled size is below 1 or above 65535, the limit of the format's 16-bit fields.
// The frame selection filters baked frames too, by the document frame they show.
std::vector<std::uint8_t> encodeDocumentGif(const Document& doc, const GifOptions& options) {
  // Fractions are cut, so 2.7 scales by 2; values below 1, infinity and NaN give 1.
  const int scale = std::isfinite(options.scale) ? std::clamp(static_cast<int>(std::floor(options.scale)), 1, 4096) : 1;
  const long long width = static_cast<long long>(doc.width) * scale, height = static_cast<long long>(doc.height) * scale;
  if (width < 1 || height < 1 || width > 65535 || height > 65535)
    throw std::invalid_argument("the GIF would be " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels, more than a GIF can hold");
  GifStream stream(static_cast<int>(width), static_cast<int>(height));
  std::optional<ColorCycleBake> bake = options.bakeCycles ? bakeColorCycles(doc) : std::nullopt;
  // A capped or empty bake falls back to the plain frames with the document's palette, so the
  // export still succeeds without the cycling.
  if (bake && !bake->capped && !bake->frames.empty()) {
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
