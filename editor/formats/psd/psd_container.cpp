// The PSD container: header, empty colour-mode data, image resources, the layer
// records (groups framed by section dividers) with PackBits channel data, and the
// merged image.

#include <algorithm>
#include <cmath>

#include "editor/formats/psd/psd_writer.h"

namespace dad {
namespace {

struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool empty() const { return bottom <= top || right <= left; }
};

enum class SectionType : std::uint32_t { None = 0, Open = 1, Closed = 2, Divider = 3 };

// One record of the flat list the file holds, bottom to top.
struct FlatLayer {
  const PsdLayerRecord* record = nullptr;  // null for a divider
  SectionType section = SectionType::None;
  Rect rect;
  std::vector<PsdBytes> channels;  // alpha, red, green, blue: compression + data
};

constexpr std::string_view kDividerName = "</Layer group>";

// Runs of 2 to 128 equal bytes become a header of 257 - run and the byte; other stretches become a
// header of length - 1 and up to 128 bytes as they are. AA AA AA BB packs to FE AA 00 BB.
PsdBytes packBitsRow(const std::uint8_t* row, int width) {
  PsdBytes out;
  int i = 0;
  while (i < width) {
    int run = 1;
    while (i + run < width && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    int start = i;
    while (i < width && i - start < 128) {
      // Ends the literal where a pair begins, so the outer loop can pack it as a run. At the first
      // byte this cannot fire, since a run of 2 was just ruled out, so every literal takes at
      // least one byte.
      if (i + 1 < width && row[i + 1] == row[i]) break;
      ++i;
    }
    out.push_back(static_cast<std::uint8_t>(i - start - 1));
    out.insert(out.end(), row + start, row + i);
  }
  return out;
}

// Row byte counts then rows, for planes of width x height.
void writeRlePlanes(PsdByteWriter& w, const std::vector<Pixels>& planes, int width, int height) {
  // All rows are packed first, because the table of their sizes goes ahead of the data of every
  // plane.
  std::vector<PsdBytes> rows;
  for (const Pixels& plane : planes) {
    for (int y = 0; y < height; ++y) {
      rows.push_back(packBitsRow(plane.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width));
    }
  }
  for (const PsdBytes& row : rows) w.u16(static_cast<std::uint32_t>(row.size()));
  for (const PsdBytes& row : rows) w.raw(row);
}

// One plane of RGBA (channel 0..3) cut to the rect.
Pixels planeOf(const PsdImage& image, int channel, const Rect& r, int dx, int dy) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  Pixels plane(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = r.left + x - dx;
      const int sy = r.top + y - dy;
      if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height) continue;
      const std::size_t at = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) +
                              static_cast<std::size_t>(sx)) * 4 + static_cast<std::size_t>(channel);
      if (at < image.data.size()) plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = image.data[at];
    }
  }
  return plane;
}

std::uint8_t alphaAt(const PsdImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x)) * 4 + 3;
  return at < image.data.size() ? image.data[at] : 0;
}

Rect opaqueBounds(const PsdImage& image) {
  // Starts inside out, with top and left at their largest and bottom and right at 0, so the first
  // visible pixel sets all four sides. If there is none, the rect is still empty and an all-zero
  // one is returned. Bottom and right are exclusive.
  Rect r{image.height, image.width, 0, 0};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (alphaAt(image, x, y) == 0) continue;
      r.top = std::min(r.top, y);
      r.left = std::min(r.left, x);
      r.bottom = std::max(r.bottom, y + 1);
      r.right = std::max(r.right, x + 1);
    }
  }
  return r.empty() ? Rect{} : r;
}

// Needs a flat layer with a record, as it reads flat.record without a test. It sets the canvas
// rect and appends the four channels, each led by its compression word.
void fillImageChannels(FlatLayer& flat, const PsdWriteOptions& options) {
  const PsdLayerRecord& rec = *flat.record;
  const int dx = rec.left.value_or(0);
  const int dy = rec.top.value_or(0);
  if (!rec.imageData) {
    // Two zero bytes per channel: the word for raw data, with no pixels after it. The rect stays
    // empty to match.
    flat.channels.assign(4, PsdBytes{0, 0});
    return;
  }
  const PsdImage& image = *rec.imageData;
  Rect r = options.trimImageData ? opaqueBounds(image)
                                 : Rect{0, 0, image.height, image.width};
  // Moves the bounds from image to canvas coordinates; planeOf undoes the shift when it looks up
  // pixels.
  if (!r.empty()) r = {r.top + dy, r.left + dx, r.bottom + dy, r.right + dx};
  flat.rect = r.empty() ? Rect{} : r;
  // Alpha first, then red, green and blue. It must stay in step with kChannelIds in layerRecord,
  // which labels the channels by position.
  static constexpr int kChannelOrder[4] = {3, 0, 1, 2};
  for (int c : kChannelOrder) {
    PsdByteWriter w;
    if (flat.rect.empty()) {
      w.u16(0);
    } else {
      w.u16(1);
      writeRlePlanes(w, {planeOf(image, c, flat.rect, dx, dy)}, flat.rect.right - flat.rect.left,
                     flat.rect.bottom - flat.rect.top);
    }
    flat.channels.push_back(std::move(w.bytes));
  }
}

// Each group as a divider, its children, then the group itself. Open groups wait on a
// stack of their own: records can nest without limit.
void flatten(const std::vector<PsdLayerRecord>& records, std::vector<FlatLayer>& out) {
  struct Open {
    const PsdLayerRecord* group;  // null for the top level
    const std::vector<PsdLayerRecord>* list;
    std::size_t next;
  };
  std::vector<Open> open{{nullptr, &records, 0}};
  while (!open.empty()) {
    Open& current = open.back();
    if (current.next == current.list->size()) {
      // Copied out before pop_back, which ends the life of the entry that current refers to.
      const PsdLayerRecord* group = current.group;
      open.pop_back();
      if (group) out.push_back({group, group->opened.value_or(true) ? SectionType::Open : SectionType::Closed, {}, {}});
      continue;
    }
    // The position moves on before a child list is pushed, because the push may reallocate the
    // stack and leave current dangling. rec stays valid, since it refers to the record list and
    // not to the stack.
    const PsdLayerRecord& rec = (*current.list)[current.next++];
    if (rec.children) {
      out.push_back({nullptr, SectionType::Divider, {}, {}});
      open.push_back({&rec, &*rec.children, 0});
    } else {
      out.push_back({&rec, SectionType::None, {}, {}});
    }
  }
}

// Rounds to the nearest byte, so 0.5 gives floor(128.0) = 128. A missing, infinite or NaN opacity
// counts as fully opaque; finite values outside 0 to 1 are clamped.
std::uint8_t opacityByte(const std::optional<double>& opacity) {
  const double v = opacity.value_or(1);
  if (!std::isfinite(v)) return 255;
  return static_cast<std::uint8_t>(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0));
}

// The code is the position in the table plus one, so the order of the names matters: "red" is 1
// and "gray" is 7. No label or an unknown name gives 0.
std::uint32_t labelCode(const std::optional<std::string>& label) {
  static constexpr std::string_view kLabels[7] = {"red", "orange", "yellow", "green",
                                                  "blue", "violet", "gray"};
  for (std::uint32_t i = 0; i < 7; ++i) {
    if (label && *label == kLabels[i]) return i + 1;
  }
  return 0;
}

// UTF-8 to UTF-16 code units; bad bytes become U+FFFD.
std::vector<std::uint16_t> utf16Of(std::string_view s) {
  // The smallest code point for each number of continuation bytes. Anything lower is an overlong
  // form, such as C0 80 for 0, and is refused.
  static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::vector<std::uint16_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    bool ok = extra >= 0 && s.size() - i > static_cast<std::size_t>(extra);
    // The mask keeps the payload bits of the lead byte: 0x3f for two-byte forms, 0x1f for three
    // and 0x0f for four, where the extra top bit is already 0 in a valid lead.
    std::uint32_t cp = ok ? (b & (0x7fu >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
      ok = (c >> 6) == 2;
      cp = (cp << 6) | (c & 0x3fu);
    }
    ok = ok && cp >= kMin[extra] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    if (!ok) {
      out.push_back(0xfffd);
      // Steps over one byte only, so a valid character right after a broken sequence is still
      // found.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Code points above 0xffff become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
      // splits into 0x3D and 0x200 and gives D83D DE00.
      out.push_back(static_cast<std::uint16_t>(0xd800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<std::uint16_t>(0xdc00 + ((cp - 0x10000) & 0x3ff)));
    } else {
      out.push_back(static_cast<std::uint16_t>(cp));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The name for old readers: ASCII only (others as '?'), at most 255 bytes, padded to 4.
void pascalName(PsdByteWriter& w, std::string_view name) {
  std::string ascii;
  for (std::uint16_t unit : utf16Of(name)) {
    // Skips the low half of a surrogate pair, so that one character outside the 16-bit range gives
    // one '?' and not two.
    if (unit >= 0xdc00 && unit <= 0xdfff) continue;
    ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  if (ascii.size() > 255) ascii.resize(255);
  // The padding counts the length byte as well: "abc" fills 4 bytes and needs none, while an empty
  // name is a 0 and three padding bytes.
  const std::size_t start = w.size();
  w.u8(static_cast<std::uint32_t>(ascii.size()));
  w.text(ascii);
  while ((w.size() - start) % 4 != 0) w.u8(0);
}

void infoBlock(PsdByteWriter& w, std::string_view key, const PsdBytes& data) {
  w.text("8BIM");
  w.text(key);
  // The length written includes the padding, so a reader that skips by it lands on the next block.
  // 5 bytes of data are stored as 8.
  const std::size_t padded = (data.size() + 3) / 4 * 4;
  w.u32(static_cast<std::uint32_t>(padded));
  w.raw(data);
  for (std::size_t i = data.size(); i < padded; ++i) w.u8(0);
}

// The count is in UTF-16 units, so a surrogate pair adds 2 to it.
PsdBytes unicodeName(std::string_view name) {
  const auto units = utf16Of(name);
  PsdByteWriter w;
  w.u32(static_cast<std::uint32_t>(units.size()));
  for (std::uint16_t u : units) w.u16(u);
  return w.bytes;
}

// Per-layer frame visibility: {LaID, LaSt [{enab, FrLs [ids]}]}.
PsdBytes frameVisibility(const PsdLayerRecord& rec) {
  PsdByteWriter d;
  d.u32(16);
  d.name();
  d.key("null");
  d.u32(2);
  d.key("LaID");
  d.text("long");
  d.u32(rec.id);
  d.key("LaSt");
  d.text("VlLs");
  d.u32(static_cast<std::uint32_t>(rec.animationFrames->size()));
  for (const PsdAnimationFrame& f : *rec.animationFrames) {
    d.text("Objc");
    d.name();
    d.key("null");
    d.u32(2);
    d.key("enab");
    d.text("bool");
    d.u8(f.enable ? 1 : 0);
    d.key("FrLs");
    d.text("VlLs");
    d.u32(static_cast<std::uint32_t>(f.frames.size()));
    for (std::uint32_t id : f.frames) {
      d.text("long");
      d.u32(id);
    }
  }
  PsdByteWriter w;
  w.u32(1);
  w.text("8BIM");
  w.text("mlst");
  w.u32(0);  // copy flag and padding
  w.u32(static_cast<std::uint32_t>(d.size()));
  w.raw(d.bytes);
  return w.bytes;
}

// A divider holds only its type, 4 bytes; an open or closed group adds a signature and its blend
// mode, 12 bytes in all.
PsdBytes sectionData(SectionType type) {
  PsdByteWriter w;
  w.u32(static_cast<std::uint32_t>(type));
  if (type != SectionType::Divider) {
    w.text("8BIM");
    w.text("pass");
  }
  return w.bytes;
}

// The name is stored twice, in the short ASCII form and in full as Unicode. A divider has no
// record, so it gets the fixed name and goes without id, colour or frame blocks.
PsdBytes extraData(const FlatLayer& flat) {
  const PsdLayerRecord* rec = flat.record;
  const std::string_view name = rec ? std::string_view(rec->name) : kDividerName;
  PsdByteWriter w;
  w.u32(0);  // no layer mask
  w.u32(0);  // no blending ranges
  pascalName(w, name);
  infoBlock(w, "luni", unicodeName(name));
  if (rec) {
    PsdByteWriter id;
    id.u32(rec->id);
    infoBlock(w, "lyid", id.bytes);
    PsdByteWriter color;
    color.u16(labelCode(rec->layerColor));
    // Parentheses make six zero bytes, where braces would make the two bytes 6 and 0. With the
    // label code the block is 8 bytes long.
    color.raw(PsdBytes(6, 0));
    infoBlock(w, "lclr", color.bytes);
  }
  if (flat.section != SectionType::None) infoBlock(w, "lsct", sectionData(flat.section));
  if (rec && rec->animationFrames) infoBlock(w, "shmd", frameVisibility(*rec));
  return w.bytes;
}

void layerRecord(PsdByteWriter& w, const FlatLayer& flat) {
  const PsdLayerRecord* rec = flat.record;
  w.i32(flat.rect.top);
  w.i32(flat.rect.left);
  w.i32(flat.rect.bottom);
  w.i32(flat.rect.right);
  w.u16(4);
  static constexpr int kChannelIds[4] = {-1, 0, 1, 2};
  for (std::size_t c = 0; c < 4; ++c) {
    w.i16(kChannelIds[c]);
    // The stored length takes in the two-byte compression word, so an empty channel has length 2.
    // flat.channels must already hold four entries, which layerInfo sees to.
    w.u32(static_cast<std::uint32_t>(flat.channels[c].size()));
  }
  w.text("8BIM");
  w.text(rec && rec->children ? "pass" : "norm");
  w.u8(rec ? opacityByte(rec->opacity) : 255);
  w.u8(rec && rec->clipping.value_or(false) ? 1 : 0);
  const bool hidden = rec ? rec->hidden : false;
  // Bit 3 marks bit 4 as meaningful; bit 4: the pixels do not show (group records).
  const std::uint32_t flags = (hidden ? 0x02u : 0u) | (flat.section != SectionType::None ? 0x18u : 0x08u);
  w.u8(flags);
  w.u8(0);
  const PsdBytes extra = extraData(flat);
  w.u32(static_cast<std::uint32_t>(extra.size()));
  w.raw(extra);
}

// Data shorter than the canvas also counts as transparent, because planeOf fills the missing
// pixels with 0, alpha included.
bool hasTransparency(const PsdImage& image) {
  for (std::size_t i = 3; i < image.data.size(); i += 4) {
    if (image.data[i] != 255) return true;
  }
  return image.data.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

PsdBytes layerInfo(std::vector<FlatLayer>& layers, bool mergedAlpha, const PsdWriteOptions& options) {
  for (FlatLayer& flat : layers) {
    if (flat.record && !flat.record->children) {
      fillImageChannels(flat, options);
    } else {
      flat.channels.assign(4, PsdBytes{0, 0});
    }
  }
  PsdByteWriter w;
  const auto count = static_cast<std::int32_t>(layers.size());
  // A negative layer count is the format's way to say that the merged image's first extra channel
  // is its transparency, so the sign must agree with the channel count written by writePsd.
  w.i16(mergedAlpha ? -count : count);
  for (const FlatLayer& flat : layers) layerRecord(w, flat);
  // Pixel data follows only after the last record, in the same layer and channel order, since a
  // reader finds each piece by adding up the lengths in the records.
  for (const FlatLayer& flat : layers) {
    for (const PsdBytes& channel : flat.channels) w.raw(channel);
  }
  // Keeps the length of the section even; the padding is part of the size that writePsd stores.
  if (w.size() % 2 != 0) w.u8(0);
  return w.bytes;
}

void mergedImage(PsdByteWriter& w, const PsdImage& image, int channels) {
  std::vector<Pixels> planes;
  const Rect full{0, 0, image.height, image.width};
  for (int c = 0; c < channels; ++c) planes.push_back(planeOf(image, c, full, 0, 0));
  w.u16(1);
  writeRlePlanes(w, planes, image.width, image.height);
}

// The layer limit comes from the signed 16-bit count in the layer section, whose sign is already
// used as a flag.
std::optional<std::string> sizeError(int width, int height, std::size_t layerCount) {
  if (width < 1 || height < 1 || width > kPsdMaxSide || height > kPsdMaxSide) {
    return "PSD canvas must be 1 to 30000 pixels on each side";
  }
  if (layerCount > 32767) return "PSD files hold at most 32767 layers";
  return std::nullopt;
}

}  // namespace

// Gives the same verdict as writePsd on canvas and layer count without building the flat list. The
// stack of lists replaces recursion, so deep nesting does not use up the call stack.
std::optional<std::string> psdSizeError(int width, int height, const std::vector<PsdLayerRecord>& records) {
  std::size_t count = 0;
  std::vector<const std::vector<PsdLayerRecord>*> lists{&records};
  while (!lists.empty()) {
    const std::vector<PsdLayerRecord>* list = lists.back();
    lists.pop_back();
    for (const PsdLayerRecord& rec : *list) {
      count += rec.children ? 2 : 1;  // a group comes with its divider
      if (rec.children) lists.push_back(&*rec.children);
    }
  }
  return sizeError(width, height, count);
}

Result<PsdBytes> writePsd(const PsdDocumentRecord& doc, const PsdWriteOptions& options) {
  std::vector<FlatLayer> layers;
  flatten(doc.children, layers);
  if (auto error = sizeError(doc.width, doc.height, layers.size())) return fail(*error);
  PsdImage merged = doc.imageData;
  if (merged.width != doc.width || merged.height != doc.height) {
    return fail("PSD merged image must match the canvas size");
  }
  // Decides three or four merged channels, and the same flag goes to layerInfo so that the header,
  // the layer count's sign and the merged planes agree.
  const bool alpha = hasTransparency(merged);
  const int channels = alpha ? 4 : 3;
  PsdByteWriter w;
  w.text("8BPS");
  w.u16(1);
  w.raw(PsdBytes(6, 0));
  w.u16(static_cast<std::uint32_t>(channels));
  w.u32(static_cast<std::uint32_t>(doc.height));
  w.u32(static_cast<std::uint32_t>(doc.width));
  w.u16(8);
  w.u16(3);
  w.u32(0);  // colour-mode data
  w.u32(0);  // image resources
  const PsdBytes info = layerInfo(layers, alpha, options);
  // Covers the length word of the layer info, the info itself and the empty global mask after it:
  // 100 bytes of info give 108.
  w.u32(static_cast<std::uint32_t>(4 + info.size() + 4));
  w.u32(static_cast<std::uint32_t>(info.size()));
  w.raw(info);
  w.u32(0);  // global layer mask
  mergedImage(w, merged, channels);
  return std::move(w.bytes);
}

}  // namespace dad
