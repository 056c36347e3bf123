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

// One frame in the encoder's own colours, handed to the writer as often as it shows.
struct Mp4Picture;

// RGB to the encoder's colours. One converter per thread: frames are converted aside
// while the writer encodes earlier ones, and the same RGB always gives the same picture.
class Mp4Converter {
 public:
  // Fails when FFmpeg is missing or the size is refused.
  static Result<std::unique_ptr<Mp4Converter>> open(int width, int height);
  ~Mp4Converter();
  Mp4Converter(const Mp4Converter&) = delete;
  Mp4Converter& operator=(const Mp4Converter&) = delete;

  // width x height x 3 bytes of RGB.
  Result<std::shared_ptr<Mp4Picture>> convert(std::span<const std::uint8_t> rgb);

  struct State;

 private:
  explicit Mp4Converter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class Mp4Writer {
 public:
  // Fails when FFmpeg or its H.264 encoder is missing, or the size is refused.
  static Result<std::unique_ptr<Mp4Writer>> open(const Mp4Options& options);
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // A picture of a converter of the writer's size, shown at index / fps seconds for one
  // frame; the same picture may follow itself.
  Result<> frame(Mp4Picture& picture, long long index);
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
