#pragma once
// The rules behind the import and document dialogs: which scale the image import
// starts at and what each gives, the locked aspect of a custom size, the canvas-size
// entries and anchor offsets, the base-size entry, and the PSD import's warnings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/formats/import/import_result.h"

namespace dad {

struct ScalePreset {
  std::string_view id;  // "original", "1/2", "1/4", "1/8", "1/10", "custom"
  int factor = 1;       // 0 for custom
};
const std::vector<ScalePreset>& importScales();

struct ImageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};
// round(w / factor) x round(h / factor).
ImageSize presetResult(ImageSize source, int factor);
// The detected upscale factor's preset when it is above 1 and listed, else the first
// preset whose result fits the canvas, else "1/10".
std::string_view initialScale(ImageSize source, int detectedFactor, ImageSize canvas);
// A new tab holds a document: at most kMaxCanvasSide on either side.
bool fitsDocument(ImageSize size);
// Why a new tab cannot take the picture at that size: the text key, with the limit and
// the largest preset that fits, or the custom size when none does.
struct TabTooLarge {
  std::string key;
  std::vector<std::string> args;
};
TabTooLarge tabTooLarge(ImageSize source);
// A custom side: a number kept to 1..2048, anything else 1.
int customSideEntry(std::string_view text);
// With the aspect locked, the other side follows the changed one.
int lockedHeight(int width, ImageSize source);
int lockedWidth(int height, ImageSize source);

// A canvas side entered: rounded and kept to 1..200; none when blank or no number.
std::optional<int> canvasSideEntry(std::string_view text);
struct AnchorOffset {
  int x = 0;
  int y = 0;
  friend bool operator==(const AnchorOffset&, const AnchorOffset&) = default;
};
// Where the old art lands: trunc((new - old) x weight) per axis, the anchor one of
// nw, n, ne, w, c, e, sw, s, se.
AnchorOffset anchorOffset(std::string_view anchor, ImageSize before, ImageSize after);
inline constexpr std::string_view kAnchors[9] = {"nw", "n", "ne", "w", "c", "e", "sw", "s", "se"};

// The base size entered: digits only; empty means none; valid only within 4..256.
struct BaseSizeEntry {
  bool valid = true;
  std::optional<int> value;
  friend bool operator==(const BaseSizeEntry&, const BaseSizeEntry&) = default;
};
BaseSizeEntry baseSizeEntry(std::string_view digits);
// Keeps the digits of a typed text.
std::string digitsOnly(std::string_view text);

// One import report line: its string key and arguments.
struct ReportLine {
  std::string key;
  std::vector<std::string> args;
  friend bool operator==(const ReportLine&, const ReportLine&) = default;
};
ReportLine importReportLine(const ImportReportItem& item);

// The PSD import's warnings: over 64 layers, a side over 200 px.
bool psdTooManyLayers(int layerCount);
bool psdTooLarge(int width, int height);

}  // namespace dad
