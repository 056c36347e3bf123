/*
 * Names the numbers of the format and describes one parsed file in memory. AseReader takes fields
 * from a byte span and AseWriter appends them to one growing vector, so both depend on fields
 * being handled in file order. Inside an AseFile, cels sit in their frame and refer to their layer
 * by its index in layers, and a linked cel refers to another frame by index.
 */
#pragma once
// Aseprite files: the chunk numbers, the little-endian byte reader and writer, and the
// parsed file that the reader and the importer share.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/byte_reader.h"
#include "editor/core/model/document.h"
#include "editor/formats/import/import_result.h"

namespace dad::ase {

inline constexpr std::uint16_t kFileMagic = 0xA5E0;
inline constexpr std::uint16_t kFrameMagic = 0xF1FA;
inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kFrameHeadSize = 16;
// Bytes taken by the u32 size and the u16 type; the reader refuses a chunk that declares less.
inline constexpr std::size_t kChunkHeadSize = 6;

enum ChunkType : std::uint16_t {
  kOldPaletteChunk = 0x0004,
  kLayerChunk = 0x2004,
  kCelChunk = 0x2005,
  kColorProfileChunk = 0x2007,
  kExternalFilesChunk = 0x2008,
  kTagsChunk = 0x2018,
  kPaletteChunk = 0x2019,
  kUserDataChunk = 0x2020,
  kSliceChunk = 0x2022,
  kTilesetChunk = 0x2023,
};

enum LayerFlag : int { kVisibleFlag = 1, kEditableFlag = 2, kCollapsedFlag = 32, kReferenceFlag = 64 };
enum LayerType : int { kImageLayer = 0, kGroupLayer = 1, kTilemapLayer = 2 };
enum CelType : int { kRawCel = 0, kLinkedCel = 1, kCompressedCel = 2, kTilemapCel = 3 };

// The position in this table is the number stored in the file, so the order must stay: 0 is
// normal, 16 is addition.
inline constexpr std::array<std::string_view, 19> aseBlendModes = {
    "normal",     "multiply",   "screen",     "overlay",  "darken",     "lighten", "color dodge",
    "color burn", "hard light", "soft light", "difference", "exclusion", "hue",   "saturation",
    "color",      "luminosity", "addition",   "subtract", "divide"};

// The import's answer is the one every document import gives.
using dad::ImportReportItem;
using dad::ImportResult;

// Thrown by the reader only; parseAse and importAse turn it into a value.
struct AseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kEndOfData = "unexpected end of file";

// Little-endian, as the format is.
struct AseReader : BoundedReader<AseReader> {
  static constexpr ByteOrder kOrder = ByteOrder::Little;
  [[noreturn]] static void endOfData() { throw AseError(kEndOfData); }

  std::string str() {
    const std::size_t n = u16();
    auto b = bytes(n);
    return std::string(b.begin(), b.end());
  }
};

struct AseWriter {
  std::vector<std::uint8_t> out;

  void u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
  void u16(unsigned v) {
    // Low byte first: 0xA5E0 goes out as E0, A5.
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void i16(int v) { u16(static_cast<unsigned>(v) & 0xFFFF); }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void bytes(std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
  void zeros(std::size_t n) { out.insert(out.end(), n, 0); }
  // Names longer than a u16 length can say are cut.
  void str(std::string_view s) {
    // The same n is used for the stored length and for the copy, so the two cannot disagree.
    const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
    u16(static_cast<unsigned>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
};

// ---- the parsed file ---------------------------------------------------------------

struct AseLayer {
  // Kept as a plain number so that a type outside LayerType survives until the import, which skips
  // it.
  int type = 0;
  int flags = 0;
  int childLevel = 0;
  int blendMode = 0;
  double opacity = 1;
  std::string name;
  std::optional<std::array<std::uint8_t, 3>> userColor;
};

struct AseCel {
  int layerIndex = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int opacity = 255;
  // Index of the frame whose cel this one reuses; a linked cel has no pixels of its own.
  std::optional<int> link;
  // Bytes at the file's own depth, row by row; they may cover fewer than height rows.
  std::optional<std::vector<std::uint8_t>> pixels;
};

struct AseFrame {
  int durationMs = 100;
  std::vector<AseCel> cels;
};

struct AseTag {
  // Frame indexes as stored; the import clamps them to the frames that exist.
  int from = 0;
  int to = 0;
  int direction = 0;
  int repeat = 0;
  std::array<std::uint8_t, 3> rgb{};
  std::string name;
};

struct AseSlice {
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
};

struct AseFile {
  int width = 0;
  int height = 0;
  int depth = 8;
  int transparentIndex = 0;
  // When false, the import ignores the layers' stored opacity and uses 1.
  bool layerOpacityValid = false;
  std::vector<AseLayer> layers;
  std::vector<AseFrame> frames;
  std::vector<std::uint32_t> palette;  // packed RGBA
  std::vector<AseTag> tags;
  std::vector<AseSlice> slices;
  std::vector<ImportReportItem> report;
};

}  // namespace dad::ase
