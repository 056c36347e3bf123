// The PSD container as read: header, image resources (the animation resource),
// layer records with their channel data, and the merged image.

#include "editor/formats/psd/psd_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/formats/psd/psd_read_bytes.h"

namespace dad {
namespace {

using psdread::ByteReader;
using psdread::DescFields;
using psdread::DescValue;
using psdread::ReadError;

// Applies both to the header's channel count and to the count in each layer record, where it is
// checked before that many entries are read.
constexpr int kMaxChannels = 56;

struct BlendName {
  std::string_view key;
  std::string_view name;
};

// Keys are exactly four characters, so short ones carry trailing spaces: "mul " matches and "mul"
// would not.
constexpr std::array<BlendName, 28> kBlendModes = {{
    {"pass", "pass through"}, {"norm", "normal"},      {"diss", "dissolve"},     {"dark", "darken"},
    {"mul ", "multiply"},     {"idiv", "color burn"},  {"lbrn", "linear burn"},  {"dkCl", "darker color"},
    {"lite", "lighten"},      {"scrn", "screen"},      {"div ", "color dodge"},  {"lddg", "linear dodge"},
    {"lgCl", "lighter color"}, {"over", "overlay"},    {"sLit", "soft light"},   {"hLit", "hard light"},
    {"vLit", "vivid light"},  {"lLit", "linear light"}, {"pLit", "pin light"},   {"hMix", "hard mix"},
    {"diff", "difference"},   {"smud", "exclusion"},   {"fsub", "subtract"},     {"fdiv", "divide"},
    {"hue ", "hue"},          {"sat ", "saturation"},  {"colr", "color"},        {"lum ", "luminosity"},
}};

// The position is the stored "lclr" value, so the order must not change: 2 gives "orange".
constexpr std::array<std::string_view, 8> kLayerColors = {"none",  "red",  "orange", "yellow",
                                                          "green", "blue", "violet", "gray"};

// A key that is not in the table is returned as it stands, so an unfamiliar blend mode still
// reaches the caller.
std::string blendName(const std::string& key) {
  for (const BlendName& b : kBlendModes) {
    if (b.key == key) return std::string(b.name);
  }
  return key;
}

// Decoded bytes still allowed.
struct Budget {
  std::size_t left = 0;
  // One budget is shared by all layers and the merged image, and callers charge it before they
  // allocate. Comparing before subtracting keeps the unsigned remainder from wrapping.
  void take(std::size_t bytes) {
    if (bytes > left) throw ReadError("the PSD image data is too large");
    left -= bytes;
  }
};

// None is an ordinary layer. Open and Closed mark the record that carries a group's own
// properties, and Divider marks the group's lower end, which comes first in the list.
enum class Section { None, Open, Closed, Divider };

struct ChannelInfo {
  int id = 0;
  std::uint32_t length = 0;
};

// One record of the file's flat list, bottom to top.
struct FlatRecord {
  PsdLayerRecord record;
  Section section = Section::None;
  // Kept apart from the record, whose left and top are set only once readChannels has built an
  // image.
  int top = 0, left = 0, bottom = 0, right = 0;
  std::vector<ChannelInfo> channels;
};

// ---- image resources --------------------------------------------------------------

std::uint32_t longOf(const DescValue* v) {
  // A missing item, a non-number, NaN, an infinity or a negative value becomes 0. The cap below
  // keeps the cast in range, and a fraction is cut off, so 2.7 gives 2.
  if (!v || !v->isNumber() || !std::isfinite(v->number) || v->number < 0) return 0;
  return static_cast<std::uint32_t>(std::min(v->number, 4294967295.0));
}

// Wraps the fields in a temporary value so that field() can search them. A missing list leaves its
// part of the result empty, and a frame without an id still takes its place with id 0.
PsdAnimations animationsOf(const DescFields& d) {
  DescValue root;
  root.fields = std::make_shared<DescFields>(d);
  PsdAnimations out;
  if (const DescValue* frames = root.field("FrIn"); frames && frames->items) {
    for (const DescValue& f : *frames->items) {
      PsdAnimationFrameInfo info;
      info.id = longOf(f.field("FrID"));
      // The delay is stored in hundredths of a second: 50 gives 0.5. Without one, delaySeconds
      // stays empty, which differs from a delay of zero.
      if (const DescValue* delay = f.field("FrDl"); delay && delay->isNumber()) info.delaySeconds = delay->number / 100;
      out.frames.push_back(info);
    }
  }
  if (const DescValue* sets = root.field("FSts"); sets && sets->items) {
    for (const DescValue& s : *sets->items) {
      std::vector<std::uint32_t> ids;
      if (const DescValue* list = s.field("FsFr"); list && list->items) {
        for (const DescValue& id : *list->items) ids.push_back(longOf(&id));
      }
      out.animations.push_back(std::move(ids));
    }
  }
  return out;
}

// "mani", "IRFR", then a length and "8BIM" blocks; "AnDs" holds the descriptor.
std::optional<PsdAnimations> readAnimationResource(ByteReader r) {
  if (!r.startsWith("mani")) return std::nullopt;
  r.skip(4);
  if (r.fourCC() != "IRFR") return std::nullopt;
  ByteReader body = r.sub(std::min<std::size_t>(r.u32(), r.remaining()));
  // Twelve bytes are a block's signature, key and length.
  while (body.remaining() >= 12) {
    while (body.remaining() > 0 && body.data[body.pos] == 0) body.skip(1);  // padding
    if (body.remaining() < 12 || body.fourCC() != "8BIM") break;
    const std::string key = body.fourCC();
    ByteReader block = body.sub(std::min<std::size_t>(body.u32(), body.remaining()));
    if (key == "AnDs") {
      block.u32();  // descriptor version
      return animationsOf(psdread::readDescriptor(block));
    }
  }
  return std::nullopt;
}

void readImageResources(ByteReader r, PsdFile& file) {
  while (r.remaining() >= 12) {
    if (r.fourCC() != "8BIM") break;
    const std::uint16_t id = r.u16();
    const std::size_t nameLength = r.u8();
    // The length byte and the name together fill an even number of bytes. Length 0 skips 1 more
    // byte for a total of 2, and length 3 skips 3 for a total of 4.
    r.skip(nameLength + (nameLength % 2 == 0 ? 1 : 0));
    const std::uint32_t size = r.u32();
    ByteReader data = r.sub(std::min<std::size_t>(size, r.remaining()));
    // The stored size leaves out the pad byte after odd data, and the last block may end without
    // one.
    if (size % 2 != 0 && r.remaining() > 0) r.skip(1);
    // The first resource that yields animations wins. One that gives nullopt leaves room for a
    // later block with the same id.
    if (id == psdAnimationResourceId && !file.animations) file.animations = readAnimationResource(data);
  }
}

// ---- layer records ------------------------------------------------------------------

PsdOffset offsetOf(const DescValue& v) {
  const auto coordinate = [](const DescValue* c) {
    if (!c || !c->isNumber() || !std::isfinite(c->number)) return 0;
    // Rounding comes before the clamp, and the clamp keeps the value within int, since casting a
    // larger double would be undefined.
    return static_cast<int>(std::clamp(std::round(c->number), -1e9, 1e9));
  };
  return {coordinate(v.field("Hrzn")), coordinate(v.field("Vrtc"))};
}

// "shmd" metadata; "mlst" holds the per-frame visibility of the layer.
void readFrameMetadata(ByteReader r, PsdLayerRecord& rec) {
  const std::uint32_t count = r.u32();
  // Sixteen bytes are one entry's signature, key, flag with padding, and length. Checking them on
  // each pass ends the loop with the data, however large the stored count is.
  for (std::uint32_t i = 0; i < count && r.remaining() >= 16; ++i) {
    r.skip(4);  // "8BIM"
    const std::string key = r.fourCC();
    r.skip(4);  // copy flag and padding
    ByteReader data = r.sub(std::min<std::size_t>(r.u32(), r.remaining()));
    // The entry's data has already been taken from r, so skipping it here leaves r at the next
    // entry.
    if (key != "mlst") continue;
    data.u32();  // descriptor version
    DescValue root;
    root.fields = std::make_shared<DescFields>(psdread::readDescriptor(data));
    const DescValue* states = root.field("LaSt");
    if (!states || !states->items) continue;
    std::vector<PsdAnimationFrame> frames;
    for (const DescValue& s : *states->items) {
      PsdAnimationFrame f;
      const DescValue* enable = s.field("enab");
      // Tells a state that says nothing about visibility from one that hides the layer, as enable
      // is false in both.
      f.hasEnable = enable != nullptr;
      f.enable = enable && enable->number != 0;
      if (const DescValue* offset = s.field("Ofst"); offset && offset->fields) f.offset = offsetOf(*offset);
      // Photoshop keeps the frame's opacity with its other blending options.
      const DescValue* blending = s.field("blendOptions");
      // When "blendOptions" is present only its own opacity counts, and an "Opct" directly in the
      // state is not consulted. The value is a percentage, so 50 becomes 0.5.
      const DescValue* opacity = blending ? blending->field("Opct") : s.field("Opct");
      if (opacity && opacity->isNumber()) f.opacity = opacity->number / 100;
      if (const DescValue* list = s.field("FrLs"); list && list->items) {
        for (const DescValue& id : *list->items) f.frames.push_back(longOf(&id));
      }
      frames.push_back(std::move(f));
    }
    // Replaces the whole list, so with several "mlst" entries the last one that has states
    // decides.
    rec.animationFrames = std::move(frames);
  }
}

Section sectionOf(std::uint32_t type) {
  switch (type) {
    case 1: return Section::Open;
    case 2: return Section::Closed;
    case 3: return Section::Divider;
    default: return Section::None;
  }
}

void readInfoBlocks(ByteReader r, FlatRecord& flat) {
  while (r.remaining() >= 12) {
    // Some writers pad a block without counting the padding.
    for (int i = 0; i < 3 && r.remaining() > 12 && r.data[r.pos] == 0; ++i) r.skip(1);
    const std::string signature = r.fourCC();
    // An unknown signature ends the walk without an error, and what was read up to then is kept.
    if (signature != "8BIM" && signature != "8B64") break;
    const std::string key = r.fourCC();
    ByteReader data = r.sub(std::min<std::size_t>(r.u32(), r.remaining()));
    if (key == "luni") {
      // Runs after pascalName, so the Unicode name replaces the short one, in which non-ASCII
      // bytes became '?'.
      flat.record.name = data.unicode();
    } else if (key == "lsct" || key == "lsdk") {
      const Section s = sectionOf(data.u32());
      // "lsct" sets the section whatever its value, but "lsdk" only when it names a real one. An
      // "lsdk" of 0 after an "lsct" of 1 therefore leaves the group Open.
      if (s != Section::None || key == "lsct") flat.section = s;
    } else if (key == "lclr") {
      const std::uint16_t color = data.u16();
      if (color < kLayerColors.size()) flat.record.layerColor = std::string(kLayerColors[color]);
    } else if (key == "lyid") {
      flat.record.id = data.u32();
    } else if (key == "shmd") {
      readFrameMetadata(data, flat.record);
    }
  }
}

int sideOf(int from, int to) {
  // Subtracts in 64 bits because the edges are arbitrary 32-bit values: -2000000000 to 2000000000
  // is 4000000000, which does not fit an int. Reversed edges give a negative side and are refused.
  const std::int64_t side = std::int64_t{to} - from;
  if (side < 0 || side > kPsdMaxSide * 4) throw ReadError("bad PSD layer bounds");
  return static_cast<int>(side);
}

void readMaskData(ByteReader r, FlatRecord& flat) {
  // Eighteen bytes are the four edges, the default colour and the flags. Anything shorter means
  // the layer has no mask.
  if (r.remaining() < 18) return;
  PsdLayerMask mask;
  const int top = r.i32();
  const int left = r.i32();
  const int bottom = r.i32();
  const int right = r.i32();
  mask.defaultColor = r.u8();
  mask.disabled = (r.u8() & 0x02) != 0;
  mask.left = left;
  mask.top = top;
  // Raising the far edge to the near one turns a reversed mask rectangle into an empty one instead
  // of an error: left 10 and right 5 give width 0. An oversized side still throws.
  mask.width = std::max(0, sideOf(left, std::max(left, right)));
  mask.height = std::max(0, sideOf(top, std::max(top, bottom)));
  flat.record.mask = std::move(mask);
}

std::string pascalName(ByteReader& r) {
  const std::size_t n = r.u8();
  auto b = r.bytes(std::min(n, r.remaining()));
  std::string name;
  for (std::uint8_t c : b) name += c < 0x80 ? static_cast<char>(c) : '?';
  // The length byte, name and padding fill a multiple of four. A 5-byte name makes 6 and skips 2,
  // and a 3-byte name makes 4 and skips none.
  const std::size_t total = 1 + b.size();
  r.skip(std::min(r.remaining(), (4 - total % 4) % 4));
  return name;
}

// Reads one record and leaves r at the next. Channel lengths are only noted here, because the
// pixel data follows after all the records; readChannels must later visit the records in the same
// order.
FlatRecord readRecord(ByteReader& r) {
  FlatRecord flat;
  flat.top = r.i32();
  flat.left = r.i32();
  flat.bottom = r.i32();
  flat.right = r.i32();
  const std::uint16_t channels = r.u16();
  if (channels > kMaxChannels) throw ReadError("a PSD layer has too many channels");
  for (std::uint16_t c = 0; c < channels; ++c) {
    ChannelInfo info;
    info.id = r.i16();
    info.length = r.u32();
    flat.channels.push_back(info);
  }
  if (r.fourCC() != "8BIM") throw ReadError("bad PSD layer record signature");
  PsdLayerRecord& rec = flat.record;
  rec.blendMode = blendName(r.fourCC());
  rec.opacity = r.u8() / 255.0;
  if (r.u8() != 0) rec.clipping = true;
  const std::uint8_t flags = r.u8();
  rec.hidden = (flags & 0x02) != 0;
  r.skip(1);
  // Everything of variable length is read from this bounded part, so r ends up after the record
  // even when the blocks inside stop early.
  ByteReader extra = r.sub(r.u32());
  readMaskData(extra.sub(extra.u32()), flat);
  extra.skip(extra.u32());  // blending ranges
  rec.name = pascalName(extra);
  readInfoBlocks(extra, flat);
  return flat;
}

void readChannels(ByteReader& r, FlatRecord& flat, bool keep, Budget& budget) {
  const int width = sideOf(flat.left, flat.right);
  const int height = sideOf(flat.top, flat.bottom);
  std::array<Pixels, 4> rgba;
  bool any = false;
  for (const ChannelInfo& info : flat.channels) {
    // Taken before any test, since the channels lie back to back. Skipping one without consuming
    // its length would shift every later channel and layer.
    ByteReader data = r.sub(info.length);
    if (!keep) continue;
    const bool isMask = info.id == -2;
    // Only red, green, blue (0 to 2), alpha (-1) and the mask (-2) are decoded. Other channels
    // cost nothing from the budget.
    if (info.id < -2 || info.id > 2) continue;
    // A mask has its own rectangle, which may differ from the layer's, so its plane must be
    // decoded with that size.
    const int w = isMask && flat.record.mask ? flat.record.mask->width : width;
    const int h = isMask && flat.record.mask ? flat.record.mask->height : height;
    budget.take(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    Pixels plane = psdread::readChannel(data, w, h);
    if (isMask) {
      if (flat.record.mask && plane.size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        flat.record.mask->image = std::move(plane);
      }
      continue;
    }
    rgba[static_cast<std::size_t>(info.id == -1 ? 3 : info.id)] = std::move(plane);
    any = true;
  }
  // Groups and dividers get no image, nor does a layer whose only decoded channel was a mask.
  if (!keep || !any || flat.section != Section::None) return;
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The interleaved copy is charged on top of the planes. A 100 x 50 layer with four channels
  // takes 20000 bytes for the planes and 20000 more here.
  budget.take(pixels * 4);
  PsdImage image{width, height, Pixels(pixels * 4, 0)};
  for (std::size_t c = 0; c < 4; ++c) {
    const Pixels& plane = rgba[c];
    // A channel that was absent or has another size is filled in: alpha with 255, so the layer is
    // opaque, and colours with 0.
    const bool present = plane.size() == pixels;
    for (std::size_t i = 0; i < pixels; ++i) image.data[i * 4 + c] = present ? plane[i] : c == 3 ? 255 : 0;
  }
  flat.record.left = flat.left;
  flat.record.top = flat.top;
  flat.record.imageData = std::move(image);
}

// The flat list, bottom to top, as a tree: a divider opens a group that the record
// with the group's own section closes.
std::vector<PsdLayerRecord> treeOf(std::vector<FlatRecord>& flat) {
  // A stack of sibling lists, with the top level at index 0 and the innermost open group last. The
  // records Divider, A, B, Open group, C become a group holding A and B, followed by C.
  std::vector<std::vector<PsdLayerRecord>> open(1);
  for (FlatRecord& f : flat) {
    if (f.section == Section::Divider) {
      // The size includes the top level, so 256 nested groups pass and the next divider throws.
      if (open.size() > static_cast<std::size_t>(kMaxPsdGroupDepth)) throw ReadError("PSD layer groups nest too deeply");
      open.emplace_back();
      continue;
    }
    if (f.section == Section::Open || f.section == Section::Closed) {
      PsdLayerRecord group = std::move(f.record);
      group.opened = f.section == Section::Open;
      group.imageData.reset();
      if (open.size() > 1) {
        group.children = std::move(open.back());
        open.pop_back();
      } else {
        // A group record with no divider before it still gets an empty child list, which keeps it
        // a group and not a plain layer.
        group.children.emplace();
      }
      open.back().push_back(std::move(group));
      continue;
    }
    open.back().push_back(std::move(f.record));
  }
  // Dividers never closed leave their layers to the level around them.
  while (open.size() > 1) {
    // Works from the innermost level outward and appends in order, so the layers keep their
    // bottom-to-top sequence.
    std::vector<PsdLayerRecord> rest = std::move(open.back());
    open.pop_back();
    for (PsdLayerRecord& rec : rest) open.back().push_back(std::move(rec));
  }
  return std::move(open[0]);
}

void readLayerInfo(ByteReader r, PsdFile& file, const PsdReadOptions& options, Budget& budget) {
  if (r.remaining() < 2) return;
  // The count may be stored negative, and only its size matters here: -3 means three layers.
  const int count = std::abs(static_cast<int>(r.i16()));
  std::vector<FlatRecord> flat;
  for (int i = 0; i < count; ++i) flat.push_back(readRecord(r));
  // A second pass, because all records come before the first channel's data. It runs even when
  // layer images are not wanted, and readChannels then only steps over the data.
  for (FlatRecord& f : flat) readChannels(r, f, options.layerImages, budget);
  file.children = treeOf(flat);
}

PsdImage mergedOf(const std::vector<Pixels>& planes, int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Starting from 255 makes the image opaque when the file has just three channels. Each plane
  // passed in must hold at least width x height bytes.
  PsdImage image{width, height, Pixels(pixels * 4, 255)};
  for (std::size_t c = 0; c < 4 && c < planes.size(); ++c) {
    for (std::size_t i = 0; i < pixels; ++i) image.data[i * 4 + c] = planes[c][i];
  }
  return image;
}

// Walks the sections in file order: header, colour-mode data, resources, layers, merged image.
// Each length-prefixed section is skipped or cut out whole, so r reaches the next one however much
// of it was used. An error throws and drops all that was read.
PsdFile readOrThrow(std::span<const std::uint8_t> bytes, const PsdReadOptions& options) {
  ByteReader r{{bytes, 0}};
  if (bytes.size() < 26 || !r.startsWith("8BPS")) throw ReadError("not a PSD file");
  r.skip(4);
  const std::uint16_t version = r.u16();
  if (version != 1) throw ReadError("PSD version " + std::to_string(version) + " is not supported");
  r.skip(6);
  PsdFile file;
  file.channels = r.u16();
  // Height is stored before width.
  const std::uint32_t height = r.u32();
  const std::uint32_t width = r.u32();
  file.depth = r.u16();
  file.colorMode = r.u16();
  if (file.channels < 1 || file.channels > kMaxChannels) throw ReadError("bad PSD channel count");
  if (width < 1 || height < 1 || width > kPsdMaxSide || height > kPsdMaxSide) throw ReadError("bad PSD canvas size");
  file.width = static_cast<int>(width);
  file.height = static_cast<int>(height);
  // Other depths and colour modes return successfully with the header fields alone, so an empty
  // layer list does not prove that the file has no layers.
  if (file.depth != 8 || file.colorMode != 3) return file;

  r.skip(r.u32());  // colour-mode data
  readImageResources(r.sub(r.u32()), file);
  Budget budget{options.maxBytes};
  ByteReader layers = r.sub(r.u32());
  if (layers.remaining() >= 4) readLayerInfo(layers.sub(layers.u32()), file, options, budget);
  if (!options.mergedImage || r.remaining() < 2) return file;
  const int channels = std::min(file.channels, 4);
  // Counts the separate planes and the four-byte RGBA copy, which exist at the same time: 1000 x
  // 1000 with 3 channels takes 7000000 bytes. Layers have already drawn on the same budget.
  budget.take(static_cast<std::size_t>(width) * height * static_cast<std::size_t>(channels + 4));
  file.merged = mergedOf(psdread::readMergedPlanes(r, file.width, file.height, channels), file.width, file.height);
  return file;
}

}  // namespace

Result<PsdFile> readPsd(std::span<const std::uint8_t> bytes, const PsdReadOptions& options) {
  try {
    return readOrThrow(bytes, options);
  } catch (const ReadError& e) {
    return fail(e.what());
  } catch (const std::bad_alloc&) {
    // Memory can run out below the byte limit too, and the caller then gets the same text as when
    // the budget is spent.
    return fail("the PSD image data is too large");
  }
}

}  // namespace dad
