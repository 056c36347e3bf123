// The reader of versions 4 to 6, and the version dispatch. Everything that does not
// fit is repaired or dropped; only a broken skeleton (lists that are not lists, null
// entries, images that are not base64) fails the read.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/core/colour/color.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/labels.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/render/outline.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/raster/symmetry.h"
#include "editor/core/animation/tween_path.h"
#include "editor/core/animation/tween_span.h"
#include "editor/core/warp/wave.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/document/document_readers.h"
#include "editor/formats/document/file_values.h"
#include "editor/formats/document/json_nesting.h"
#include "editor/core/model/record_json.h"

namespace dad {

using namespace file_values;

namespace {

// Counts accepted variants, so dropped entries in the file do not use up a place.
constexpr int kMaxVariants = 16;

// ---- palette ---------------------------------------------------------------------------------

std::vector<std::optional<std::string>> readPaletteNames(const J* list, std::size_t n) {
  // One slot per colour, with no value where the name is blank. When no name is usable the result
  // is empty, which tells readPalette to leave the names unset. Names beyond the last colour are
  // ignored.
  std::vector<std::optional<std::string>> names(n);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    names[i] = nonBlankText(element(list, i));
    any = any || names[i].has_value();
  }
  return any ? names : std::vector<std::optional<std::string>>{};
}

// Gives one slot per colour, in which no two colours share a cell. An entry that does not fit
// leaves its colour without a position instead of moving it elsewhere.
std::vector<std::optional<Cell>> readPalettePositions(const J* list, std::size_t n, int cols, int rows) {
  std::vector<std::optional<Cell>> positions(n);
  std::unordered_set<long long> taken;
  bool any = false;
  // Starts at 1, so colour 0 gets no place in the grid even when the file gives it one.
  for (std::size_t i = 1; i < n; ++i) {
    const J* entry = element(list, i);
    auto x = integer(entry ? member(*entry, "x") : nullptr);
    auto y = integer(entry ? member(*entry, "y") : nullptr);
    if (!x || !y || *x < 0 || *x >= cols || *y < 0 || *y >= rows) continue;
    // Row-major number of the cell: with 16 columns, x 3 and y 2 give 2 * 16 + 3 = 35. The bounds
    // test above must come first, or two different cells could give the same key.
    long long key = static_cast<long long>(*y) * cols + *x;
    // The first colour to claim a cell keeps it; a later one stays without a position.
    if (!taken.insert(key).second) continue;
    positions[i] = Cell{*x, *y};
    any = true;
  }
  return any ? positions : std::vector<std::optional<Cell>>{};
}

// Reads variants in file order. An entry needs an id and a name that is not blank, and the colours
// it holds are laid out by palette index.
std::vector<PaletteVariant> readVariants(const J* list, std::size_t n) {
  std::vector<PaletteVariant> variants;
  for (std::size_t k = 0; list && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    if (!entry.is_object() || static_cast<int>(variants.size()) >= kMaxVariants) continue;
    const J* id = member(entry, "id");
    auto name = nonBlankText(member(entry, "name"));
    if (!isNonEmptyText(id) || !name) continue;
    const std::string& idText = id->get_ref<const std::string&>();
    bool repeated = std::any_of(variants.begin(), variants.end(),
                                [&](const PaletteVariant& v) { return v.id == idText; });
    // Compares with accepted variants, so an id that first stood on a dropped entry can still be
    // used by a later one.
    if (repeated) continue;
    // Slot 0 and slots whose text is missing, empty or fully transparent stay without a value. The
    // list has the palette's length whatever length the file's list has.
    PaletteVariant v{idText, *name, std::vector<std::optional<Color>>(n)};
    const J* colors = member(entry, "colors");
    for (std::size_t i = 1; i < n; ++i) {
      const J* c = element(colors, i);
      if (!isNonEmptyText(c)) continue;
      Color parsed = parseColor(c->get_ref<const std::string&>());
      if ((parsed & 0xff) != 0) v.colors[i] = parsed;
    }
    variants.push_back(std::move(v));
  }
  return variants;
}

// The colours come first because their number sizes the other lists, and the grid comes before the
// positions because they are checked against it.
Palette readPalette(const J& file) {
  Palette palette;
  palette.colors = file_reading::readPaletteColors(file);
  const std::size_t n = palette.colors.size();

  if (const J* names = member(file, "paletteNames"); names && names->is_array()) {
    auto read = readPaletteNames(names, n);
    if (!read.empty()) palette.names = std::move(read);
  }
  auto cols = integer(member(file, "paletteGridCols"));
  auto rows = integer(member(file, "paletteGridRows"));
  // A size out of range is ignored, not clamped: 65 columns leave gridCols unset, and positions
  // are then checked against 16 columns.
  if (cols && *cols >= 1 && *cols <= 64) palette.gridCols = *cols;
  if (rows && *rows >= 1 && *rows <= 256) palette.gridRows = *rows;
  if (const J* positions = member(file, "palettePositions"); positions && positions->is_array()) {
    auto read = readPalettePositions(positions, n, palette.gridCols.value_or(16),
                                     palette.gridRows.value_or(256));
    if (!read.empty()) palette.positions = std::move(read);
  }
  if (const J* variants = member(file, "paletteVariants"); variants && variants->is_array()) {
    auto read = readVariants(variants, n);
    if (!read.empty()) {
      // An active id counts only when an accepted variant has it. This has to happen before `read`
      // is moved into the palette, since the loop goes over `read`.
      const J* active = member(file, "paletteActiveVariant");
      if (isText(active))
        for (const PaletteVariant& v : read)
          if (v.id == active->get_ref<const std::string&>()) palette.activeVariantId = v.id;
      palette.variants = std::move(read);
    }
  }
  return palette;
}

// ---- legacy terrain layers ----------------------------------------------------------------------

struct TerrainCandidate {
  // Index in the file's layer list, the same number that cels use in `layer`. It is how a cel
  // finds its candidate after the layer has been marked.
  std::size_t filePosition = 0;
  // Holds everything but the id and the cells, which readDocumentV4 fills in once the cels have
  // been read.
  Terrain terrain;
  std::optional<std::size_t> firstFrameImage;  // the last first-frame cel entry's image
};

bool isTerrainLayer(const J& entry) {
  const J* kind = member(entry, "kind");
  return isText(kind) && kind->get_ref<const std::string&>() == "terrain";
}

// Turns a terrain layer into a terrain record, or gives nothing when the record does not hold
// together. The caller marks the layer either way, so a refused one leaves the layer list too.
std::optional<TerrainCandidate> terrainCandidate(const J& entry, std::size_t filePosition,
                                                 const J& fileLayers, const std::string& layerId,
                                                 int width, int height) {
  const J* rec = member(entry, "terrain");
  if (!rec || !rec->is_object()) return std::nullopt;
  auto tile = integer(member(*rec, "tile"));
  auto baseX = integer(member(*rec, "baseX"));
  auto baseY = integer(member(*rec, "baseY"));
  const J* base = member(*rec, "baseLayerId");
  // The tile side must be even and at least 4: 8 passes, 7 and 2 do not.
  if (!tile || *tile < 4 || *tile % 2 != 0 || !baseX || !baseY || !isText(base)) return std::nullopt;
  const std::string& baseId = base->get_ref<const std::string&>();
  if (baseId == layerId) return std::nullopt;
  // The base is looked up in the file's raw list, because the caller is still reading layers and
  // the base may stand after this entry. Terrain layers and groups do not count as a base.
  bool baseExists = std::any_of(fileLayers.begin(), fileLayers.end(), [&](const J& other) {
    const J* id = member(other, "id");
    const J* kind = member(other, "kind");
    bool group = isText(kind) && kind->get_ref<const std::string&>() == "group";
    return isText(id) && id->get_ref<const std::string&>() == baseId && !isTerrainLayer(other) && !group;
  });
  if (!baseExists) return std::nullopt;
  TerrainCandidate c;
  c.filePosition = filePosition;
  c.terrain.name = textAsItStands(member(entry, "name"));
  c.terrain.tile = *tile;
  c.terrain.baseLayerId = baseId;
  c.terrain.baseX = *baseX;
  c.terrain.baseY = *baseY;
  // Rounds up so that a partial tile at the edge is covered: a width of 100 with tile 16 gives 115
  // / 16 = 7 columns, where plain division would give 6 and leave 4 pixels out.
  c.terrain.cols = (width + *tile - 1) / *tile;
  c.terrain.rows = (height + *tile - 1) / *tile;
  return c;
}

// ---- cels ---------------------------------------------------------------------------------------

// Images decoded on first use and shared by every cel that names them. They come from
// the parsed `images` list or, when the text reader decoded them as it went, from there.
class ImageCache {
 public:
  // Keeps the pointers and the budget reference without owning them, so the parsed file, the
  // decoded list and the budget must outlive the cache.
  ImageCache(const J* images, DecodedImages* decoded, DecodeBudget& budget)
      : images_(images), decoded_(decoded), budget_(budget) {}
  // The decoded list takes precedence when there is one. Cel positions are checked against this
  // number, which keeps the indexes passed to `take` in range.
  std::size_t size() const { return decoded_ ? decoded_->size() : images_ ? images_->size() : 0; }
  // Gives the image id and shared pixels for a file index. Later calls answer from the map, so the
  // length of the first call decides the size. The reference stays valid while further images are
  // added, because an unordered_map does not move its elements when it grows.
  const std::pair<std::string, PixelsPtr>& get(std::size_t index, std::size_t length) {
    auto it = shared_.find(index);
    if (it != shared_.end()) return it->second;
    PixelsPtr pixels = equalOrOwn(take(index, length, true));
    // Two file indexes with equal bytes still get separate image ids; only the buffer behind them
    // is shared.
    return shared_.emplace(index, std::make_pair(newId("image"), std::move(pixels))).first->second;
  }
  // Gives an unshared copy cut or padded to another length, as terrain cells need, because their
  // grid is smaller than the canvas.
  Pixels bytes(std::size_t index, std::size_t length) {
    auto it = shared_.find(index);
    // When `get` has already served this index, the decoded slot has been moved out and the bytes
    // live in shared_. Reading the slot again would lose the image. The shared buffer has canvas
    // length, and with tiles of at least 4 the cell grid is no longer than that, so no cells are
    // missing.
    if (decoded_ && it != shared_.end()) {
      budget_.take(length);
      Pixels copy(*it->second.second);
      copy.resize(length, 0);
      return copy;
    }
    return take(index, length, false);
  }

 private:
  // A decoded image is moved out once a cel shares it, copied otherwise.
  Pixels take(std::size_t index, std::size_t length, bool move) {
    // Without a decoded list the text is decoded on the spot. `get` keeps the result in shared_,
    // while `bytes` decodes again on each call.
    if (!decoded_) return decodeImageOrFail(element(images_, index), length, budget_, index);
    std::optional<Pixels>& slot = (*decoded_)[index];
    // A slot without a value stands for an image that could not be decoded. It fails the read only
    // when something asks for it, so a bad image that no kept cel names does not matter here.
    if (!slot) throw ReadFailure("image " + std::to_string(index) + " is not base64 text");
    budget_.take(length);
    Pixels out = move ? std::move(*slot) : *slot;
    // Short images are filled up with 0 and long ones are cut, so pixel code can rely on the
    // length.
    out.resize(length, 0);
    return out;
  }

  // The buffer of an equal image read before, else this one's. Cels of different images
  // then share a buffer, which every writer copies before it writes (`ownPixels`).
  PixelsPtr equalOrOwn(Pixels pixels) {
    // The hash only picks the group to search. The full comparison below decides, so two different
    // images with the same hash stay apart.
    const std::size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
    std::vector<PixelsPtr>& same = byContent_[hash];
    for (const PixelsPtr& p : same)
      if (*p == pixels) return p;
    return same.emplace_back(std::make_shared<Pixels>(std::move(pixels)));
  }

  const J* images_;
  DecodedImages* decoded_;
  // The same budget that the canvas reader uses for terrain cells and parts, so their costs add
  // up.
  DecodeBudget& budget_;
  // From file index to image id and pixels, filled by `get`.
  std::unordered_map<std::size_t, std::pair<std::string, PixelsPtr>> shared_;
  // From content hash to the different buffers that have it, searched by `equalOrOwn`.
  std::unordered_map<std::size_t, std::vector<PixelsPtr>> byContent_;
};

// Positions that have been checked against the list sizes, so they can be used as indexes
// directly.
struct CelPositions {
  std::size_t layer, frame, image;
};

// All three positions must fit. A cel with one bad position is dropped as a whole by the callers.
std::optional<CelPositions> celPositions(const J& entry, std::size_t layers, std::size_t frames,
                                         std::size_t images) {
  auto l = position(member(entry, "layer"), layers);
  auto f = position(member(entry, "frame"), frames);
  auto i = position(member(entry, "image"), images);
  if (!l || !f || !i) return std::nullopt;
  return CelPositions{*l, *f, *i};
}

// Refuses before decoding anything when the distinct images the cels use would not
// fit the decoding budget.
void refuseOversizedImages(const J& cels, std::size_t layers, std::size_t frames, std::size_t images,
                           std::size_t length) {
  // A set, because cels that share an image cost its memory once: ten cels on two images count as
  // two.
  std::unordered_set<std::size_t> used;
  for (const J& entry : cels)
    if (auto at = celPositions(entry, layers, frames, images)) used.insert(at->image);
  // Dividing the limit avoids the overflow that multiplying count by length could cause. With a
  // limit of 2500 and a length of 1000 the quotient is 2, so a third image is refused. The test on
  // length prevents a division by zero.
  if (length > 0 && used.size() > kMaxDecodedBytes / length)
    throw ReadFailure("the document's images are too large to open");
}

// ---- tween spans and tags ----------------------------------------------------------------------

struct SpanFrames {
  // Frame ids, not positions, so a span still names the right frames when the frame list changes
  // later.
  std::string from, to;
};

// With `distinct` a span needs two different frames, which tweens ask for; loops and tags may
// cover a single frame. The order is not checked, so from 5 to 2 passes.
std::optional<SpanFrames> spanFrames(const J& entry, const std::vector<FrameP>& frames, bool distinct) {
  auto from = position(member(entry, "from"), frames.size());
  auto to = position(member(entry, "to"), frames.size());
  if (!from || !to || (distinct && *from == *to)) return std::nullopt;
  return SpanFrames{frames[*from]->id, frames[*to]->id};
}

// An easing text is kept as it stands, without a check that the name is known. A missing or
// non-text value becomes linear.
std::string easingOf(const J& entry) {
  const J* easing = member(entry, "easing");
  return isText(easing) ? easing->get<std::string>() : "linear";
}

std::optional<TweenPath> validPath(const J* value) {
  if (!value) return std::nullopt;
  auto path = tweenPathFromJson(*value);
  // validateTweenPath answers with a value when it finds a problem, so a true result means that
  // the path is refused. validateTweenLoop and validateWave are used the same way below.
  if (!path || validateTweenPath(*path)) return std::nullopt;
  return path;
}

// Fills the part that the three kinds of span share, or gives null so that the caller drops the
// entry. The document's frames and final layers must be in place: a span on a terrain layer that
// has left the list finds no layer and goes too.
TweenSpanP spanBase(const J& entry, const Document& doc) {
  auto frames = spanFrames(entry, doc.frames, true);
  const J* layerId = member(entry, "layerId");
  if (!frames || !isText(layerId) || !findLayer(doc, layerId->get<std::string>())) return nullptr;
  auto span = std::make_shared<TweenSpan>();
  span->id = newId("tween");
  span->layerId = layerId->get<std::string>();
  span->fromFrameId = frames->from;
  span->toFrameId = frames->to;
  span->easing = easingOf(entry);
  return span;
}

// Unlike the path and wave readers, this one takes what the entry moves from `params`. Frames,
// layer and easing come from spanBase in each of them.
void readDeformerSpans(const J* list, Document& doc) {
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    TweenSpanP span = spanBase((*list)[i], doc);
    if (!span) continue;
    auto params = parseDeformerParams(member((*list)[i], "params"));
    if (!params) continue;  // typed records cannot hold unreadable parameters
    span->params = std::move(*params);
    doc.tweens.push_back(std::move(span));
  }
}

// The path is required and the loop is optional. A loop that does not fit is removed while the
// span stays.
void readPathSpans(const J* list, Document& doc) {
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const J& entry = (*list)[i];
    TweenSpanP span = spanBase(entry, doc);
    if (!span) continue;
    auto path = validPath(member(entry, "path"));
    if (!path) continue;
    span->path = std::move(*path);
    if (const J* loop = member(entry, "loop"); loop && loop->is_object()) {
      auto loopFrames = spanFrames(*loop, doc.frames, false);
      auto phase = finiteNumber(member(*loop, "phase"));
      if (loopFrames) {
        // The loop is stored before it is checked because validateTweenLoop looks at the whole
        // span.
        span->loop = TweenLoop{loopFrames->from, loopFrames->to, phase.value_or(0)};
        // The 0 filled in above for a missing phase does not survive: without a finite phase the
        // loop is dropped.
        if (!phase || validateTweenLoop(*span, doc.frames)) span->loop.reset();
      }
    }
    doc.tweens.push_back(std::move(span));
  }
}

void readWaveSpans(const J* list, Document& doc) {
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const J& entry = (*list)[i];
    TweenSpanP span = spanBase(entry, doc);
    if (!span) continue;
    const J* waveValue = member(entry, "wave");
    auto wave = waveValue ? waveFromJson(*waveValue) : std::nullopt;
    // A wave that cannot be parsed or does not validate drops the span, since nothing else would
    // be left for it to do.
    if (!wave || validateWave(*wave)) continue;
    span->wave = std::move(*wave);
    doc.tweens.push_back(std::move(span));
  }
}

// A tag needs a name and two frames that exist; the rest has defaults. Tags refer to frames alone,
// so layers play no part here.
void readTags(const J* list, Document& doc) {
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const J& entry = (*list)[i];
    auto frames = spanFrames(entry, doc.frames, false);
    const J* name = member(entry, "name");
    if (!frames || !isNonEmptyText(name)) continue;
    auto tag = std::make_shared<FrameTag>();
    tag->id = newId("tag");
    tag->name = name->get<std::string>();
    tag->fromFrameId = frames->from;
    tag->toFrameId = frames->to;
    const J* direction = member(entry, "direction");
    // The text is kept without a check against known directions.
    tag->direction = isText(direction) ? direction->get<std::string>() : "forward";
    const J* color = member(entry, "color");
    // The default colour follows the number of tags accepted so far, not the position in the file.
    // The eighth tag comes after seven, and 7 % 6 = 1 picks the second colour. The 6 must not
    // exceed the length of tagColorCycle.
    tag->color = isText(color) ? color->get<std::string>() : tagColorCycle[doc.tags.size() % 6];
    doc.tags.push_back(std::move(tag));
  }
}

// ---- palette-bound and canvas-bound records --------------------------------------------------------

std::optional<RampCycle> readRampCycle(const J* value) {
  // Gives nothing when one part is wrong, and the ramp is then kept without a cycle. Values are
  // not clamped: a step of 19 ms loses the cycle, 20 ms keeps it.
  if (!value || !value->is_object()) return std::nullopt;
  auto step = integer(member(*value, "stepMs"));
  const J* direction = member(*value, "direction");
  if (!step || *step < 20 || *step > kMaxCycleStepMs || !isText(direction)) return std::nullopt;
  const std::string& d = direction->get_ref<const std::string&>();
  if (d != "forward" && d != "reverse" && d != "pingpong") return std::nullopt;
  // Only a JSON true turns the cycle on; a missing or other value reads as off.
  return RampCycle{isTrue(member(*value, "enabled")), *step, d};
}

// Needs the palette to be read first, because its size limits the indexes.
void readRamps(const J* list, Document& doc) {
  const int n = static_cast<int>(doc.palette->colors.size());
  for (std::size_t k = 0; list && list->is_array() && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    const J* name = member(entry, "name");
    const J* indices = member(entry, "indices");
    if (!isNonEmptyText(name) || !indices || !indices->is_array()) continue;
    std::vector<int> read;
    bool valid = true;
    for (const J& v : *indices) {
      auto i = integer(&v);
      // Colour 0 cannot be in a ramp. With 8 colours the valid indexes are 1 to 7, and one bad
      // index drops the whole ramp, since leaving it out would change the run of colours.
      if (!i || *i < 1 || *i > n - 1) valid = false;
      else read.push_back(*i);
    }
    // A sorted copy used for counting only. The ramp itself keeps the file's order and repeats: 3,
    // 5, 3 stays as it is with two distinct colours, while 3, 3 is dropped.
    std::vector<int> distinct = read;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (!valid || distinct.size() < 2) continue;
    doc.ramps.push_back(Ramp{newId("ramp"), name->get<std::string>(), std::move(read),
                             readRampCycle(member(entry, "cycle"))});
  }
}

// Exact comparison of names, used for slices and selections. Because the readers go in file order,
// the first record with a name wins.
bool nameTaken(const auto& records, const std::string& name) {
  return std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.name == name; });
}

// A slice needs a name and four integers, with width and height of at least 1. Its place is not
// compared with the canvas, so a slice that reaches beyond the edge is kept.
void readSlices(const J* list, Document& doc) {
  for (std::size_t k = 0; list && list->is_array() && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    auto name = nonBlankText(member(entry, "name"));
    auto x = integer(member(entry, "x"));
    auto y = integer(member(entry, "y"));
    auto w = integer(member(entry, "w"));
    auto h = integer(member(entry, "h"));
    if (!name || !x || !y || !w || !h || *w < 1 || *h < 1 || nameTaken(doc.slices, *name)) continue;
    // Export stays on unless the file says false, so files without the key export their slices.
    doc.slices.push_back(
        Slice{newId("slice"), *name, *x, *y, *w, *h, !isFalse(member(entry, "export"))});
  }
}

// Turns the list into integers, or gives nothing as soon as one entry is not a whole number,
// because a missing run would shift all that follow.
std::optional<std::vector<long long>> readRuns(const J* rle) {
  if (!rle || !rle->is_array()) return std::nullopt;
  std::vector<long long> runs;
  runs.reserve(rle->size());
  for (const J& v : *rle) {
    // The limit lies just below 2 to the power of 53, about 9.007e15, up to which a double holds
    // whole numbers exactly. It also keeps the cast to long long in range.
    if (!jsIsInteger(v) || std::fabs(v.get<double>()) > 9.0e15) return std::nullopt;
    runs.push_back(static_cast<long long>(v.get<double>()));
  }
  return runs;
}

// A selection without a readable mask is dropped, and its name stays free for a later entry. The
// masks are decoded for the canvas size, which must be set by now.
void readSelections(const J* list, Document& doc) {
  const std::size_t cells = pixelCount(doc.width, doc.height);
  for (std::size_t k = 0; list && list->is_array() && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    auto name = nonBlankText(member(entry, "name"));
    if (!name || nameTaken(doc.selections, *name)) continue;
    auto runs = readRuns(member(entry, "rle"));
    auto mask = runs ? decodeMaskRle(*runs, cells) : std::nullopt;
    if (!mask) continue;
    doc.selections.push_back(SavedSelection{newId("sel"), *name, std::move(*mask)});
  }
}

// Reads terrains in their current form and appends them. Unlike terrainCandidate it takes columns
// and rows from the file, within 1 to 256, instead of deriving them from the canvas.
void readTerrains(const J* list, Document& doc, DecodeBudget& budget) {
  for (std::size_t k = 0; list && list->is_array() && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    if (!entry.is_object()) continue;
    auto tile = integer(member(entry, "tile"));
    auto baseX = integer(member(entry, "baseX"));
    auto baseY = integer(member(entry, "baseY"));
    auto cols = integer(member(entry, "cols"));
    auto rows = integer(member(entry, "rows"));
    const J* base = member(entry, "baseLayerId");
    const J* cells = member(entry, "cells");
    if (!tile || *tile < 4 || *tile % 2 != 0 || !baseX || !baseY || !isText(base) || !cols ||
        !rows || *cols < 1 || *cols > 256 || *rows < 1 || *rows > 256 || !isText(cells))
      continue;
    Terrain t;
    t.id = newId("terrain");
    // The number counts terrains already in the document, including those made from legacy layers:
    // after two of them an unnamed one becomes "Terrain 3".
    t.name = nonBlankText(member(entry, "name"))
                 .value_or("Terrain " + std::to_string(doc.terrains.size() + 1));
    t.tile = *tile;
    t.baseLayerId = base->get<std::string>();
    t.baseX = *baseX;
    t.baseY = *baseY;
    t.cols = *cols;
    t.rows = *rows;
    const std::size_t n = static_cast<std::size_t>(*cols) * static_cast<std::size_t>(*rows);
    // Charged before the cells are decoded. With both sides limited to 256 one terrain takes at
    // most 65536 bytes.
    budget.take(n);
    // Cells that are not base64 only lose the terrain's shape, not the document.
    t.cells = decodeImageBytes(cells->get_ref<const std::string&>(), n).value_or(Pixels(n, 0));
    doc.terrains.push_back(std::move(t));
  }
}

// The record is taken whole or not at all: a count that is a positive whole number and two texts
// that are not empty. The texts are not checked for their form.
void readAgent(const J& file, Document& doc) {
  const J* agent = member(file, "agent");
  if (!agent) return;
  auto ops = finiteNumber(member(*agent, "ops"));
  const J* first = member(*agent, "firstAt");
  const J* last = member(*agent, "lastAt");
  if (!ops || *ops <= 0 || *ops != std::floor(*ops) || !isNonEmptyText(first) || !isNonEmptyText(last))
    return;
  doc.agent = AgentInfo{*ops, first->get<std::string>(), last->get<std::string>()};
}

void readSymmetry(const J& file, Document& doc) {
  const J* sym = member(file, "symmetry");
  if (!sym) return;
  auto ax2 = integer(member(*sym, "ax2"));
  auto by2 = integer(member(*sym, "by2"));
  const J* mirrors = member(*sym, "mirrors");
  // The limits are twice the canvas side, both ends included: on a canvas 32 wide, ax2 may be 0 to
  // 64. A value outside drops the symmetry instead of being clamped.
  if (!ax2 || !by2 || *ax2 < 0 || *ax2 > 2 * doc.width || *by2 < 0 || *by2 > 2 * doc.height ||
      !mirrors || !mirrors->is_array())
    return;
  std::vector<std::string> names;
  // Entries that are not text are skipped, and orderedMirrors decides what becomes of the names.
  for (const J& m : *mirrors)
    if (m.is_string()) names.push_back(m.get<std::string>());
  doc.symmetry = Symmetry{*ax2, *by2, orderedMirrors(names)};
}

void readTile(const J& file, Document& doc) {
  const J* tile = member(file, "tile");
  if (!isText(tile)) return;
  const std::string& t = tile->get_ref<const std::string&>();
  // A value other than these three leaves the document's default in place.
  if (t == "x" || t == "y" || t == "both") doc.tile = t;
}

}  // namespace

// ---- shared with the part and older readers ---------------------------------------------------------

namespace file_reading {

// Keeps one colour per file entry, since pixels, ramps and outlines refer to colours by index and
// a skipped entry would shift the later ones. That is why a wrong type fails the read while null
// becomes colour 0.
std::vector<Color> readPaletteColors(const J& file) {
  const J* list = listMember(file, "palette", true, false);
  std::vector<Color> colors;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const J& entry = (*list)[i];
    if (entry.is_null()) colors.push_back(0);
    else if (entry.is_string()) colors.push_back(parseColor(entry.get_ref<const std::string&>()));
    else throw ReadFailure("palette entry " + std::to_string(i) + " must be a colour text");
  }
  // Ensures that index 0 exists, so the palette size is at least 1 for the readers that follow.
  if (colors.empty()) colors.push_back(0);
  return colors;
}

// Gives at least one frame, which lets callers use front() without a check. Frames get fresh ids
// because the file names them by position. A null or non-list argument gives the single default
// frame.
std::vector<FrameP> readFrames(const J* list) {
  std::vector<FrameP> frames;
  for (std::size_t i = 0; list && list->is_array() && i < list->size(); ++i) {
    const J& entry = (*list)[i];
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frame->durationMs = finiteNumber(member(entry, "durationMs")).value_or(100);
    if (const J* order = member(entry, "layerOrder"); order && order->is_array()) {
      std::vector<std::string> ids;
      for (const J& id : *order)
        if (id.is_string()) ids.push_back(id.get<std::string>());
      // These are ids as the file has them. They may name layers that do not exist until
      // normalizeFrameLayerOrders compares them with the final list.
      frame->layerOrder = std::move(ids);
    }
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frames.push_back(std::move(frame));
  }
  return frames;
}

// Gives a placement only when all its parts fit; otherwise the layer is read as if it had none.
// Whether the part with this id exists is not checked here.
std::optional<Placement> readPlacement(const J* value, const std::vector<FrameP>& frames) {
  if (!value || !value->is_object()) return std::nullopt;
  const J& v = *value;
  const J* clipId = member(v, "clipId");
  auto from = position(member(v, "from"), frames.size());
  auto to = position(member(v, "to"), frames.size());
  auto phase = integer(member(v, "phase"));
  const J* repeat = member(v, "repeat");
  auto x = integer(member(v, "x"));
  auto y = integer(member(v, "y"));
  if (!isNonEmptyText(clipId) || !from || !to || !phase || *phase < 0 || !x || !y || !repeat)
    return std::nullopt;
  Placement p;
  if (repeat->is_string() && repeat->get_ref<const std::string&>() == "loop") {
    // No value stands for an endless loop. A missing `repeat` was therefore refused above, so that
    // it cannot pass for a loop.
    p.repeat = std::nullopt;
  } else {
    auto count = integer(repeat);
    if (!count || *count < 1) return std::nullopt;
    p.repeat = *count;
  }
  // A missing path is fine, but one that is present and not valid refuses the placement instead of
  // leaving it without movement.
  if (const J* path = member(v, "path")) {
    auto valid = validPath(path);
    if (!valid) return std::nullopt;
    p.path = std::move(*valid);
  }
  p.clipId = clipId->get<std::string>();
  p.fromFrameId = frames[*from]->id;
  p.toFrameId = frames[*to]->id;
  p.phase = *phase;
  p.x = *x;
  p.y = *y;
  p.easing = easingOf(v);
  return p;
}

// The palette size is needed because the outline's colour is a palette index. An outline that
// fails the check is left out, and the layer stays.
std::optional<LayerOutline> readOutline(const J* value, int paletteSize) {
  if (!value || !value->is_object()) return std::nullopt;
  auto color = integer(member(*value, "color"));
  auto width = integer(member(*value, "width"));
  const J* shape = member(*value, "shape");
  const J* place = member(*value, "place");
  if (!color || !width || !isText(shape) || !isText(place)) return std::nullopt;
  LayerOutline o{*color, *width, shape->get<std::string>(), place->get<std::string>()};
  if (!isValidOutline(o, paletteSize)) return std::nullopt;
  return o;
}

// Reads one layer of the canvas or of a part. The frames must belong to the same owner as the
// layer, since a placement's positions are looked up in them.
LayerP readLayer(const J& entry, const std::vector<FrameP>& frames, int paletteSize) {
  auto layer = std::make_shared<Layer>();
  const J* id = member(entry, "id");
  layer->id = isNonEmptyText(id) ? id->get<std::string>() : newId("layer");
  layer->name = textAsItStands(member(entry, "name"));
  const J* visible = member(entry, "visible");
  layer->visible = jsTruthy(visible);
  layer->opacity = finiteNumber(member(entry, "opacity")).value_or(1);
  const J* kind = member(entry, "kind");
  std::string kindText = isText(kind) ? kind->get<std::string>() : "";
  if (kindText == "group") {
    layer->kind = LayerKind::Group;
  } else if (kindText == "clip") {
    // A clip layer without a usable placement keeps the kind that a new Layer starts with, so no
    // layer becomes a clip here without a placement.
    if (auto placement = readPlacement(member(entry, "placement"), frames)) {
      layer->kind = LayerKind::Clip;
      layer->placement = std::move(*placement);
    }
  }
  if (const J* parent = member(entry, "parentId"); isText(parent)) layer->parentId = parent->get<std::string>();
  if (const J* label = member(entry, "label"); isText(label)) layer->label = label->get<std::string>();
  layer->collapsed = jsTruthy(member(entry, "collapsed"));
  layer->locked = jsTruthy(member(entry, "locked"));
  layer->alphaLocked = jsTruthy(member(entry, "alphaLocked"));
  layer->clipped = jsTruthy(member(entry, "clipped"));
  layer->outline = readOutline(member(entry, "outline"), paletteSize);
  return layer;
}

// Must run once the owner's layer list is final. Frames without an order of their own are left
// alone and do not gain one here.
void normalizeFrameLayerOrders(std::vector<FrameP>& frames, const std::vector<LayerP>& layers) {
  for (FrameP& frame : frames) {
    if (!frame->layerOrder) continue;
    frame->layerOrder = normalizeLayerOrder(layers, frame->layerOrder);
  }
}

}  // namespace file_reading

namespace {

using namespace file_reading;

// Parts: each read on its own, then placements that take part in a cycle are cut.
std::vector<ClipP> readClips(const J* list, int paletteSize, DecodeBudget& budget) {
  // Accepted parts are collected in file order. Entries that do not fit are dropped, but an image
  // that fails to decode fails the whole read.
  std::vector<ClipP> clips;
  for (std::size_t k = 0; list && list->is_array() && k < list->size(); ++k) {
    const J& entry = (*list)[k];
    if (!entry.is_object()) continue;
    const J* id = member(entry, "id");
    auto name = nonBlankText(member(entry, "name"));
    if (!isNonEmptyText(id) || !name) continue;
    const std::string& idText = id->get_ref<const std::string&>();
    // Both id and name must be new among the accepted parts, so of two parts with one name the
    // first stays.
    bool repeated = std::any_of(clips.begin(), clips.end(),
                                [&](const ClipP& c) { return c->id == idText || c->name == *name; });
    auto width = integer(member(entry, "width"));
    auto height = integer(member(entry, "height"));
    if (repeated || !width || !height || *width < 1 || *width > 200 || *height < 1 || *height > 200)
      continue;
    auto clip = std::make_shared<Clip>();
    clip->id = idText;
    clip->name = *name;
    clip->width = *width;
    clip->height = *height;
    // Read before the layers, because a placement inside this part refers to these frames by
    // position.
    clip->frames = readFrames(member(entry, "frames"));
    const J* layers = member(entry, "layers");
    std::vector<LayerP> fileLayers;
    for (std::size_t i = 0; layers && layers->is_array() && i < layers->size(); ++i)
      fileLayers.push_back(readLayer((*layers)[i], clip->frames, paletteSize));
    clip->layers = fileLayers;
    const J* images = member(entry, "images");
    const std::size_t length = pixelCount(*width, *height);
    std::vector<std::pair<std::string, PixelsPtr>> decoded;
    // Decodes the part's images up front, used or not, so that cels can index the list directly.
    // The budget is the document's, so many parts together can exhaust it.
    for (std::size_t i = 0; images && images->is_array() && i < images->size(); ++i)
      decoded.emplace_back(newId("image"),
                           std::make_shared<Pixels>(decodeImageOrFail(&(*images)[i], length, budget, i)));
    const J* cels = member(entry, "cels");
    for (std::size_t i = 0; cels && cels->is_array() && i < cels->size(); ++i) {
      auto at = celPositions((*cels)[i], fileLayers.size(), clip->frames.size(), decoded.size());
      if (!at) continue;
      // Cels that name the same image take the same id and share one buffer.
      const auto& [imageId, pixels] = decoded[at->image];
      auto cel = std::make_shared<Cel>(Cel{fileLayers[at->layer]->id, clip->frames[at->frame]->id, imageId, pixels});
      clip->cels.set(celKey(cel->layerId, cel->frameId), cel);
    }
    normalizeFrameLayerOrders(clip->frames, clip->layers);
    const J* exportMode = member(entry, "exportMode");
    if (isText(exportMode) && exportMode->get_ref<const std::string&>() == "bake") clip->exportMode = "bake";
    clips.push_back(std::move(clip));
  }
  return clips;
}

// Removes placements between parts that are in a cycle. If the cyclic set holds A and B but not C,
// A's placement of B goes while C's placement of A stays. The full list of parts must be in the
// document, since a cycle may close through a later one.
void cutCyclicPlacements(Document& doc) {
  ClipTopology topology = clipTopologicalOrder(doc);
  if (topology.cyclic.empty()) return;
  std::unordered_set<std::string> cyclic(topology.cyclic.begin(), topology.cyclic.end());
  for (ClipP& clip : doc.clips) {
    if (!cyclic.count(clip->id)) continue;
    for (LayerP& layer : clip->layers) {
      if (layer->kind != LayerKind::Clip || !layer->placement || !cyclic.count(layer->placement->clipId))
        continue;
      // Changes a copy and swaps it in, so other holders of the shared layer do not see it change.
      auto cut = std::make_shared<Layer>(*layer);
      // The layer keeps its id and becomes an image layer, so cels stored under that id still
      // belong to it. Kind and placement change together, because a clip layer is expected to have
      // one.
      cut->kind = LayerKind::Image;
      cut->placement.reset();
      layer = std::move(cut);
    }
  }
}

}  // namespace

namespace file_reading {

// Deformers keep the id from the file, unlike spans and tags. An empty name is accepted but an
// empty id is not, and parameters that cannot be parsed drop the entry.
void readDeformers(const J& file, Document& doc) {
  const J* list = member(file, "deformers");
  for (std::size_t i = 0; list && list->is_array() && i < list->size(); ++i) {
    const J& entry = (*list)[i];
    const J* id = member(entry, "id");
    const J* name = member(entry, "name");
    if (!isNonEmptyText(id) || !isText(name)) continue;
    auto params = parseDeformerParams(member(entry, "params"));
    if (!params) continue;
    doc.deformers.push_back(Deformer{id->get<std::string>(), name->get<std::string>(), std::move(*params)});
  }
}

// The fields are independent: one of the wrong type is skipped and the others are still taken.
void readMeta(const J& file, Document& doc) {
  const J* meta = member(file, "meta");
  if (!meta) return;
  if (const J* p = member(*meta, "perspective"); isText(p)) doc.meta.perspective = p->get<std::string>();
  if (const J* r = member(*meta, "role"); isText(r)) doc.meta.role = r->get<std::string>();
  if (auto size = integer(member(*meta, "baseSize"))) doc.meta.baseSize = *size;
}

}  // namespace file_reading

// The order of steps matters. Palette and frames come first because layers are checked against
// both, then layers, cels and terrains. The final layer list must stand before spans and frame
// orders are read, and parts come last so that cycles can be cut. One budget covers canvas images,
// terrain cells and parts.
Document readDocumentV4(const J& file, DecodedImages* decodedImages) {
  DecodeBudget budget(kMaxDecodedBytes);
  Document doc;
  doc.width = canvasSide(member(file, "width"), "width");
  doc.height = canvasSide(member(file, "height"), "height");
  doc.palette = std::make_shared<Palette>(readPalette(file));
  const int paletteSize = static_cast<int>(doc.palette->colors.size());

  // Called for its check alone. readFrames would quietly replace a value that is not a list with a
  // default frame, so without this line a broken skeleton would pass.
  listMember(file, "frames", false, true);
  const J* layers = listMember(file, "layers", true, true);
  const J* cels = listMember(file, "cels", true, true);
  const J* images = listMember(file, "images", false, false);
  const J* tweens = listMember(file, "tweens", false, true);
  const J* pathTweens = listMember(file, "pathTweens", false, true);
  const J* waveTweens = listMember(file, "waveTweens", false, true);
  const J* tags = listMember(file, "tags", false, true);

  doc.frames = readFrames(member(file, "frames"));

  // File layers by position; legacy terrain layers are marked and leave the list.
  std::vector<LayerP> fileLayers;
  // Grows in step with fileLayers, one flag per file layer. Terrain layers stay in fileLayers
  // until the cels are read, because removing them earlier would shift the positions that cels
  // use.
  std::vector<bool> marked;
  std::vector<TerrainCandidate> candidates;
  for (std::size_t i = 0; i < layers->size(); ++i) {
    const J& entry = (*layers)[i];
    fileLayers.push_back(readLayer(entry, doc.frames, paletteSize));
    marked.push_back(isTerrainLayer(entry));
    if (marked.back())
      if (auto c = terrainCandidate(entry, i, *layers, fileLayers.back()->id, doc.width, doc.height))
        candidates.push_back(std::move(*c));
  }

  ImageCache cache(images, decodedImages, budget);
  const std::size_t length = pixelCount(doc.width, doc.height);
  // Runs before the loop because that loop starts the decoding.
  refuseOversizedImages(*cels, fileLayers.size(), doc.frames.size(), cache.size(), length);
  const std::string& firstFrameId = doc.frames.front()->id;
  for (std::size_t i = 0; i < cels->size(); ++i) {
    auto at = celPositions((*cels)[i], fileLayers.size(), doc.frames.size(), cache.size());
    if (!at) continue;
    if (marked[at->layer]) {
      // A terrain has one shape for the whole animation, so cels of a terrain layer on later
      // frames are ignored.
      if (doc.frames[at->frame]->id != firstFrameId) continue;
      // Only the image's position is noted, nothing is decoded yet. A marked layer whose record
      // was refused matches no candidate, and its cel is dropped.
      for (TerrainCandidate& c : candidates)
        if (c.filePosition == at->layer) c.firstFrameImage = at->image;
      continue;
    }
    // These names refer to the cache's entry. The cel copies the id and shares the pixel pointer,
    // so two cels on one image do not double the memory.
    const auto& [imageId, pixels] = cache.get(at->image, length);
    auto cel = std::make_shared<Cel>(Cel{fileLayers[at->layer]->id, doc.frames[at->frame]->id, imageId, pixels});
    doc.cels.set(celKey(cel->layerId, cel->frameId), cel);
  }

  // Runs after the cel loop, when the image of each candidate is settled. An ordinary cel may have
  // taken the same image by then, a case that `bytes` handles.
  for (TerrainCandidate& c : candidates) {
    const std::size_t n = static_cast<std::size_t>(c.terrain.cols) * static_cast<std::size_t>(c.terrain.rows);
    c.terrain.id = newId("terrain");
    // One byte per tile. A terrain without a first-frame cel starts with cells of 0.
    c.terrain.cells = c.firstFrameImage ? cache.bytes(*c.firstFrameImage, n) : Pixels(n, 0);
    doc.terrains.push_back(std::move(c.terrain));
  }
  // Only now do terrain layers drop out, as the positions in the file are no longer needed. The
  // spans below look up layers in doc.layers, so this must come before them.
  for (std::size_t i = 0; i < fileLayers.size(); ++i)
    if (!marked[i]) doc.layers.push_back(fileLayers[i]);

  readDeformerSpans(tweens, doc);
  readPathSpans(pathTweens, doc);
  readWaveSpans(waveTweens, doc);
  readTags(tags, doc);
  readRamps(member(file, "ramps"), doc);
  readSlices(member(file, "slices"), doc);
  readSelections(member(file, "selections"), doc);
  // Appends after the terrains made from layers, which is what the default names count on.
  readTerrains(member(file, "terrains"), doc, budget);
  readExportRecipes(member(file, "exports"), doc);
  readAgent(file, doc);
  // Uses doc.layers rather than fileLayers, so the orders are compared with the list without
  // terrain layers.
  normalizeFrameLayerOrders(doc.frames, doc.layers);
  readSymmetry(file, doc);
  readTile(file, doc);
  file_reading::readMeta(file, doc);
  file_reading::readDeformers(file, doc);
  doc.clips = readClips(member(file, "clips"), paletteSize, budget);
  // Needs doc.clips to be complete, so it cannot be done while the parts are being read.
  cutCyclicPlacements(doc);
  return doc;
}

// Without a decoded list the image cache works from the `images` texts in the file itself.
DocumentRead readDocument(const J& file) { return readDocumentWithImages(file, nullptr); }

// Sorts out what is no document first, then picks the reader by version. `images` is passed to the
// reader of versions 4 to 6 alone, as the older ones decode from the file.
DocumentRead readDocumentWithImages(const J& file, DecodedImages* images) {
  if (!file.is_object()) return NotADocument{};
  const J* width = member(file, "width");
  const J* height = member(file, "height");
  // A width or height that is missing, null or 0 makes the value something other than a document,
  // not a broken one, so callers can tell the two cases apart.
  if (!jsTruthy(width) || !jsTruthy(height)) return NotADocument{};
  const J* version = member(file, "version");
  if (version && version->is_number() && version->get<double>() > 6) return NotADocument{};
  try {
    // A missing or non-number version becomes -1 and so goes to the oldest reader, as do 2 and
    // 4.5. The comparison uses the number as it is, without rounding.
    double v = version && version->is_number() ? version->get<double>() : -1;
    if (v == 4 || v == 5 || v == 6) return readDocumentV4(file, images);
    if (v == 3) return readDocumentV3(file);
    return readDocumentLegacy(file);
  } catch (const ReadFailure& failure) {
    // The readers report a broken skeleton by throwing, and the half-built document is discarded
    // on the way here. The text of the failure becomes the message that callers show.
    return DocumentReadError{failure.what()};
  } catch (const std::bad_alloc&) {
    return DocumentReadError{"the document is too large to open"};
  }
}

DocumentRead readDocumentText(std::string_view text) { return readDocumentFileText(text).read; }

const Document* readDocumentResult(const DocumentRead& read) { return std::get_if<Document>(&read); }

// Null also comes back for NotADocument, so a null answer does not mean that a document was read.
const std::string* readDocumentError(const DocumentRead& read) {
  const auto* error = std::get_if<DocumentReadError>(&read);
  return error ? &error->message : nullptr;
}

std::optional<Pixels> base64ToBytes(std::string_view text) {
  return base64DecodeForgiving(text);
}

std::optional<Pixels> decodeImageBytes(std::string_view text, std::size_t length) {
  auto bytes = base64DecodeForgiving(text);
  if (!bytes) return std::nullopt;
  // Five decoded bytes with a length of 8 get three zeros at the end; ten bytes lose the last two.
  bytes->resize(length, 0);
  return bytes;
}

}  // namespace dad
