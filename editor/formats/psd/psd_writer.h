#pragma once
// Layered PSD export: the layer records a document becomes (per frame, as hidden frame
// groups, or as a frame animation), the container writer that lays them out as an
// 8-bit RGB file, and the frame-animation image resource spliced into its resources.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/result.h"

namespace dad {

using PsdBytes = std::vector<std::uint8_t>;

// ---- big-endian bytes -------------------------------------------------------------

struct PsdByteWriter {
  PsdBytes bytes;

  void u8(std::uint32_t v);
  void u16(std::uint32_t v);
  void u32(std::uint32_t v);
  void i16(std::int32_t v);
  void i32(std::int32_t v);
  void f64(double v);
  void text(std::string_view ascii);
  void raw(const PsdBytes& data);
  // Descriptor key: u32 0 and the four characters.
  void key(std::string_view fourChars);
  // Descriptor name: u32 1 and one UTF-16 NUL.
  void name();
  std::size_t size() const { return bytes.size(); }
};

// u32 length, the data, zero bytes up to a multiple of 4; the length counts the padding.
PsdBytes psdLengthPadded(const PsdBytes& data);
// "8BIM", id, empty name, u32 size, data, a pad byte when the size is odd.
PsdBytes psdImageResourceBlock(std::uint16_t id, const PsdBytes& data);

inline constexpr std::uint16_t psdAnimationResourceId = 4000;

// The whole animation resource block; `ids` default to 1..N.
PsdBytes buildAnimationResource(const std::vector<double>& durationsMs, int activeIndex,
                                const std::optional<std::vector<std::uint32_t>>& ids = std::nullopt);

struct PsdSection {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const PsdSection&, const PsdSection&) = default;
};

std::optional<PsdSection> psdImageResourcesSection(const PsdBytes& psd);
// The file with the block appended to its image resources; unchanged when there is none.
PsdBytes insertImageResource(const PsdBytes& psd, const PsdBytes& block);
// Position of the id field of the first resource whose data starts "mani".
std::optional<std::size_t> findAnimationResource(const PsdBytes& psd);
// The file with that resource's id replaced; unchanged when there is none.
PsdBytes setAnimationResourceId(const PsdBytes& psd, std::uint16_t id);

// ---- layer records ---------------------------------------------------------------

struct PsdImage {
  int width = 0;
  int height = 0;
  Pixels data;  // RGBA
  friend bool operator==(const PsdImage&, const PsdImage&) = default;
};

struct PsdOffset {
  int x = 0;
  int y = 0;
  friend bool operator==(const PsdOffset&, const PsdOffset&) = default;
};

struct PsdAnimationFrame {
  std::vector<std::uint32_t> frames;
  bool enable = false;
  // What files from other programs may also say; read, never written.
  bool hasEnable = true;  // false when the entry leaves visibility as it was
  std::optional<PsdOffset> offset = std::nullopt;
  std::optional<double> opacity = std::nullopt;  // 0..1
  friend bool operator==(const PsdAnimationFrame&, const PsdAnimationFrame&) = default;
};

// A layer mask as read: its rectangle, its pixels (one byte each) and the value
// outside the rectangle.
struct PsdLayerMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::uint8_t defaultColor = 0;
  bool disabled = false;
  Pixels image;  // width x height, or empty when the file holds none
  friend bool operator==(const PsdLayerMask&, const PsdLayerMask&) = default;
};

// A group when `children` is set, otherwise an image layer.
struct PsdLayerRecord {
  std::string name;
  bool hidden = false;
  std::optional<double> opacity;
  std::optional<std::string> layerColor;
  std::optional<bool> clipping;
  std::optional<bool> opened;
  std::optional<std::vector<PsdLayerRecord>> children;  // bottom to top
  std::optional<int> left;
  std::optional<int> top;
  std::optional<PsdImage> imageData;
  std::optional<std::vector<PsdAnimationFrame>> animationFrames;
  std::uint32_t id = 0;
  // Read only: the writer writes every layer normal and without a mask.
  std::optional<std::string> blendMode;  // "normal", "pass through", "multiply", ...
  std::optional<PsdLayerMask> mask;

  PsdLayerRecord() = default;
  PsdLayerRecord(const PsdLayerRecord&) = default;
  PsdLayerRecord(PsdLayerRecord&&) noexcept = default;
  PsdLayerRecord& operator=(const PsdLayerRecord&) = default;
  PsdLayerRecord& operator=(PsdLayerRecord&&) noexcept = default;
  // Takes nested groups apart one level at a time: a file can nest groups without limit.
  ~PsdLayerRecord();
  friend bool operator==(const PsdLayerRecord&, const PsdLayerRecord&) = default;
};

struct PsdDocumentRecord {
  int width = 0;
  int height = 0;
  std::vector<PsdLayerRecord> children;
  PsdImage imageData;  // the merged image
};

struct PsdWriteOptions {
  bool trimImageData = true;  // layer bounds cut to the non-transparent pixels
  bool noBackground = true;   // the writer never makes a background layer either way
};

inline constexpr int kPsdMaxSide = 30000;

Result<PsdBytes> writePsd(const PsdDocumentRecord& doc, const PsdWriteOptions& options = {});
// The writer's refusal of a canvas size or of more layers than a file holds (groups
// count twice, for their dividers), found before anything is drawn.
std::optional<std::string> psdSizeError(int width, int height, const std::vector<PsdLayerRecord>& records);

// The layer's cel at the frame as canvas-size RGBA (index 0 and missing cels transparent).
PsdImage psdLayerImageAt(const Document& doc, const Layer& layer, const std::string& frameId);
std::vector<PsdLayerRecord> psdLayerTreeAtFrame(const Document& doc, const std::string& frameId);
// Frame numbers 1..N in timeline order.
std::vector<PsdLayerRecord> psdAnimatedLayerTree(const Document& doc,
                                                 const std::vector<std::uint32_t>& frameNumbers);
// Ids 1, 2, 3, ... depth-first, each group before its children.
void assignPsdLayerIds(std::vector<PsdLayerRecord>& records);

// ---- parts ---------------------------------------------------------------------------

// Part id -> "explode" | "bake".
using PsdPartModes = std::function<std::string(const std::string& partId)>;

PsdPartModes partExportModes(
    const Document& doc,
    const std::optional<std::vector<std::pair<std::string, std::string>>>& partsMap = std::nullopt);
Document expandPartsForExport(const Document& doc, const PsdPartModes& modeOf);
bool documentHasParts(const Document& doc);

struct PsdPartRow {
  std::string id;
  int depth = 0;
};
std::vector<std::string> layersInsideBakedParts(const std::vector<PsdPartRow>& rows,
                                                const PsdPartModes& modeOf);

// ---- the whole export ----------------------------------------------------------------

struct PsdEncodeOptions {
  PsdPartModes parts;                // default: every part explodes
  std::optional<std::string> frameId;  // default: the first frame
  std::optional<std::string> frames;   // "animation" | "current" | "groups"; default "current"
};

Result<PsdBytes> encodePsd(const Document& doc, const PsdEncodeOptions& options = {});

}  // namespace dad
