#pragma once
// H.264 video in an MP4 file, made in memory with FFmpeg: its index before the media
// data (fast start), one key frame at least every keyframeInterval frames.
//
// FFmpeg's libraries are loaded the first time a video is made, never at start: linked
// in, they cost every start of the program (batch runs included) some 70 libraries.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "editor/core/values/result.h"

namespace dad {

struct Mp4Options {
  int width = 0;   // even
  int height = 0;  // even
  int fps = 24;
  long long bitRate = 0;  // bits per second
  int keyframeInterval = 48;  // frames
};

class Mp4Writer {
 public:
  // Fails when FFmpeg or its H.264 encoder is missing, or the size is refused.
  static Result<std::unique_ptr<Mp4Writer>> open(const Mp4Options& options);
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // width x height x 3 bytes of RGB, shown at index / fps seconds for one frame.
  Result<> frame(std::span<const std::uint8_t> rgb, long long index);
  // The whole file; the writer takes no more frames.
  Result<std::vector<std::uint8_t>> finish();

  struct Session;

 private:
  explicit Mp4Writer(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

// Whether an H.264 encoder opens at 1280 x 720 (FFmpeg loaded for it); false on any failure.
bool canEncodeMp4();

}  // namespace dad
