#pragma once
// The visual history of a document: snapshots of the active frame's indexed composite,
// run-length encoded, and the recording file that keeps them across runs (JSON Lines: a
// header, then one snapshot per line), named after the document's path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/colour/palette_types.h"
#include "editor/core/model/document.h"
#include "editor/core/raster/indexed_image.h"

namespace dad {

// The integers of a run-length list (value, count, value, count, ...) packed as LEB128
// bytes: a recording holds thousands of them, and most numbers fit in one byte.
class RunList {
 public:
  void push(std::uint32_t value);
  // How many integers the list holds.
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t byteSize() const { return bytes_.capacity(); }
  std::vector<std::uint32_t> values() const;
  // Calls f(value) for each integer in order.
  template <class F>
  void forEach(F&& f) const {
    std::uint32_t v = 0;
    int shift = 0;
    for (std::uint8_t b : bytes_) {
      v |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if (b & 0x80) {
        shift += 7;
      } else {
        f(v);
        v = 0;
        shift = 0;
      }
    }
  }
  void shrink() { bytes_.shrink_to_fit(); }
  friend bool operator==(const RunList&, const RunList&) = default;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
};

RunList runListOf(std::span<const std::uint32_t> values);
// Each run of equal values as its value and its length; nothing for an empty buffer.
RunList rleEncode(std::span<const std::uint8_t> indices);
// n values: pairs in order while a full pair remains and values are missing, each
// writing min(count, missing) copies; the rest stays 0. A value past 255 (only a foreign
// file holds one) is written as 0, the transparent index.
Pixels rleDecode(const RunList& runs, std::size_t n);

using SnapshotPalette = std::shared_ptr<const std::vector<Color>>;

struct TimelapseSnapshot {
  double t = 0;  // milliseconds since 1970-01-01 UTC
  int w = 0;
  int h = 0;
  SnapshotPalette palette = std::make_shared<const std::vector<Color>>();
  RunList rle;
};

// The sizes a recording file may give a snapshot; a line beyond them is not one.
inline constexpr int kMaxSnapshotSide = 4096;

// Size, palette and runs; the time is not compared.
bool sameSnapshot(const TimelapseSnapshot& a, const TimelapseSnapshot& b);

// {"v":1} and a newline.
std::string timelapseHeaderLine();
// The snapshot without spaces, keys t, w, h, palette, rle, and a newline.
std::string timelapseSnapshotLine(const TimelapseSnapshot& s);
void appendTimelapseSnapshotLine(std::string& out, const TimelapseSnapshot& s);

struct TimelapseFile {
  int version = 1;  // the header's
  std::vector<TimelapseSnapshot> snapshots;
};
// Lines that are not JSON, or not snapshots, are skipped; the first line is the header
// only when it is {"v":1}-like. Equal consecutive palettes are shared.
TimelapseFile parseTimelapseFile(std::string_view text);

// 40 + 11 per palette entry + 6 per run integer, summed.
double estimateTimelapseBytes(std::span<const TimelapseSnapshot> snapshots);

// djb2 over the text's UTF-16 code units, modulo 2^32.
std::uint32_t timelapsePathHash(std::string_view path);
// "<last segment, unsafe units as _>-<hash hex>.rec"; only "/" separates segments. The
// name recordings had before: two paths can share it, so it is only read.
std::string timelapseFileName(std::string_view path);
// The same segment, then the SHA-1 of the path's UTF-8 in 40 hex digits: the name a
// recording is written under.
std::string timelapseRecordingName(std::string_view path);
// $HOME/.quv/timelapse
std::string timelapseDir(const std::string& home);

}  // namespace dad
