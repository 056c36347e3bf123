/*
 * Encodes RGB frames as H.264 in an mp4 held in memory, calling FFmpeg through functions looked up
 * at run time. A converter turns packed RGB into a YUV picture; the writer stamps it with a frame
 * number, sends it to the encoder and passes the packets that come out to the muxer. The muxer
 * reads and writes a byte vector through callbacks, and finishing drains the encoder, writes the
 * trailer and moves that vector out. A writer is opened first, given frames in order and finished
 * once.
 */
#include "editor/formats/export/mp4_writer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

namespace dad {

namespace {

// The functions used, found in the libraries of the headers' own major versions.
struct Ffmpeg {
  // Each pointer takes its type from the FFmpeg header, so calls are checked by the compiler while
  // the program needs no link to the libraries.
  decltype(&::av_frame_alloc) frameAlloc = nullptr;
  decltype(&::av_frame_free) frameFree = nullptr;
  decltype(&::av_frame_get_buffer) frameGetBuffer = nullptr;
  decltype(&::av_dict_set) dictSet = nullptr;
  decltype(&::av_dict_free) dictFree = nullptr;
  decltype(&::av_malloc) malloc = nullptr;
  decltype(&::av_freep) freep = nullptr;
  decltype(&::av_strerror) strerror = nullptr;
  decltype(&::av_log_set_level) logSetLevel = nullptr;
  decltype(&::avcodec_find_encoder) findEncoder = nullptr;
  decltype(&::avcodec_alloc_context3) allocContext = nullptr;
  decltype(&::avcodec_open2) open = nullptr;
  decltype(&::avcodec_send_frame) sendFrame = nullptr;
  decltype(&::avcodec_receive_packet) receivePacket = nullptr;
  decltype(&::avcodec_free_context) freeContext = nullptr;
  decltype(&::avcodec_parameters_from_context) parametersFromContext = nullptr;
  decltype(&::av_packet_alloc) packetAlloc = nullptr;
  decltype(&::av_packet_free) packetFree = nullptr;
  decltype(&::av_packet_rescale_ts) packetRescaleTs = nullptr;
  decltype(&::avformat_alloc_output_context2) allocOutput = nullptr;
  decltype(&::avformat_new_stream) newStream = nullptr;
  decltype(&::avio_alloc_context) ioAlloc = nullptr;
  decltype(&::avio_context_free) ioFree = nullptr;
  decltype(&::avio_flush) ioFlush = nullptr;
  decltype(&::avformat_write_header) writeHeader = nullptr;
  decltype(&::av_interleaved_write_frame) writeFrame = nullptr;
  decltype(&::av_write_trailer) writeTrailer = nullptr;
  decltype(&::avformat_free_context) freeFormat = nullptr;
  decltype(&::sws_getContext) swsGetContext = nullptr;
  decltype(&::sws_scale) swsScale = nullptr;
  decltype(&::sws_freeContext) swsFreeContext = nullptr;
};

// With a major version of 60, the avcodec name becomes libavcodec.so.60. The major version has to
// match because the code reads and writes fields of FFmpeg's structs directly, and their layout
// may change between major versions.
#define DAD_SONAME(lib, major) "lib" lib ".so." AV_STRINGIFY(major)

// Loaded once, on first use, and kept for the program's life.
const Ffmpeg* ffmpeg(std::string& why) {
  // The statics are written only inside call_once, so callers on other threads wait for the first
  // load and can then read them without a lock. A failure is kept too: later calls report the same
  // error and do not try again.
  static std::once_flag once;
  static Ffmpeg api;
  static bool ok = false;
  static std::string error;
  std::call_once(once, [] {
    const char* names[] = {DAD_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), DAD_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                           DAD_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
                           DAD_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR)};
    void* libs[4] = {};
    for (int i = 0; i < 4; ++i) {
      // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of an encode, and
      // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
      libs[i] = ::dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
      if (!libs[i]) {
        error = std::string("FFmpeg is not installed (") + names[i] + ")";
        return;
      }
    }
    bool all = true;
    // Looks up one function and casts it to the type of the slot it fills. The search goes on
    // after a miss, so the error names the last function that was not found.
    auto find = [&](auto& slot, void* lib, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(lib, name));
      if (!slot) {
        all = false;
        error = std::string("FFmpeg lacks ") + name;
      }
    };
    void *util = libs[0], *codec = libs[1], *format = libs[2], *sws = libs[3];
    find(api.frameAlloc, util, "av_frame_alloc");
    find(api.frameFree, util, "av_frame_free");
    find(api.frameGetBuffer, util, "av_frame_get_buffer");
    find(api.dictSet, util, "av_dict_set");
    find(api.dictFree, util, "av_dict_free");
    find(api.malloc, util, "av_malloc");
    find(api.freep, util, "av_freep");
    find(api.strerror, util, "av_strerror");
    find(api.logSetLevel, util, "av_log_set_level");
    find(api.findEncoder, codec, "avcodec_find_encoder");
    find(api.allocContext, codec, "avcodec_alloc_context3");
    find(api.open, codec, "avcodec_open2");
    find(api.sendFrame, codec, "avcodec_send_frame");
    find(api.receivePacket, codec, "avcodec_receive_packet");
    find(api.freeContext, codec, "avcodec_free_context");
    find(api.parametersFromContext, codec, "avcodec_parameters_from_context");
    find(api.packetAlloc, codec, "av_packet_alloc");
    find(api.packetFree, codec, "av_packet_free");
    find(api.packetRescaleTs, codec, "av_packet_rescale_ts");
    find(api.allocOutput, format, "avformat_alloc_output_context2");
    find(api.newStream, format, "avformat_new_stream");
    find(api.ioAlloc, format, "avio_alloc_context");
    find(api.ioFree, format, "avio_context_free");
    find(api.ioFlush, format, "avio_flush");
    find(api.writeHeader, format, "avformat_write_header");
    find(api.writeFrame, format, "av_interleaved_write_frame");
    find(api.writeTrailer, format, "av_write_trailer");
    find(api.freeFormat, format, "avformat_free_context");
    find(api.swsGetContext, sws, "sws_getContext");
    find(api.swsScale, sws, "sws_scale");
    find(api.swsFreeContext, sws, "sws_freeContext");
    // A table with a gap is not handed out, so callers need no null check on single functions.
    if (!all) return;
    api.logSetLevel(AV_LOG_ERROR);
    ok = true;
  });
  if (!ok) why = error;
  return ok ? &api : nullptr;
}

std::string errorText(const Ffmpeg& f, int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  f.strerror(code, buf, sizeof buf);
  return buf;
}

// The file in memory, and a position into it per reader or writer: the muxer's fast
// start opens the output a second time to move the index before the media data.
struct MemFile {
  std::vector<std::uint8_t> data;
};
// Holds an offset rather than a pointer into the data, because growing the vector can move its
// bytes while other cursors are open.
struct MemCursor {
  MemFile* file = nullptr;
  std::int64_t pos = 0;
};

// Overwrites what lies at the position and grows the file only when the write passes its end: 20
// bytes at position 90 of a 100-byte file make it 110 long. After a seek beyond the end, the gap
// is filled with zeros.
int memWrite(void* opaque, std::uint8_t* buf, int size) {
  auto* c = static_cast<MemCursor*>(opaque);
  const auto end = static_cast<std::size_t>(c->pos) + static_cast<std::size_t>(size);
  if (c->file->data.size() < end) c->file->data.resize(end);
  std::memcpy(c->file->data.data() + c->pos, buf, static_cast<std::size_t>(size));
  c->pos += size;
  return size;
}

int memRead(void* opaque, std::uint8_t* buf, int size) {
  auto* c = static_cast<MemCursor*>(opaque);
  const auto have = static_cast<std::int64_t>(c->file->data.size()) - c->pos;
  // The end is reported as an error code, since FFmpeg does not take a count of 0 as the end of
  // the file. Near the end, a read may return fewer bytes than asked for.
  if (have <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<std::int64_t>(have, size));
  std::memcpy(buf, c->file->data.data() + c->pos, static_cast<std::size_t>(n));
  c->pos += n;
  return n;
}

std::int64_t memSeek(void* opaque, std::int64_t offset, int whence) {
  auto* c = static_cast<MemCursor*>(opaque);
  const auto size = static_cast<std::int64_t>(c->file->data.size());
  std::int64_t to = 0;
  // The force flag may be combined with any of the modes, so it is masked off first. AVSEEK_SIZE
  // asks for the length and must leave the position alone.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = c->pos + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  // Only positions before the start are refused. One past the end is accepted: a read there
  // reports the end and a write extends the file.
  if (to < 0) return AVERROR(EINVAL);
  c->pos = to;
  return to;
}

constexpr int kIoBuffer = 1 << 16;

}  // namespace

// Owns all that one video needs. The cursors point at its file member and the muxer's opaque
// pointer at the session itself, so it must stay at one address, which is why it lives behind a
// unique_ptr.
struct Mp4Writer::Session {
  const Ffmpeg* f = nullptr;
  Mp4Options options;
  MemFile file;
  // Held by pointer so that a cursor keeps its address when the vector grows; each I/O context
  // keeps that address for its callbacks.
  std::vector<std::unique_ptr<MemCursor>> cursors;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVPacket* packet = nullptr;
  bool headerWritten = false;
  bool finished = false;

  // Also runs on a session that was only partly opened, as an early return in open leaves one, so
  // each pointer is tested before it is released.
  ~Session() {
    if (packet) f->packetFree(&packet);
    if (codec) f->freeContext(&codec);
    if (format) {
      // The main I/O context belongs to the session and is closed last, so the muxer is made to
      // let go of it first.
      format->pb = nullptr;
      f->freeFormat(format);
    }
    closeIo(io);
  }

  // The buffer is freed through the context, because FFmpeg may have replaced the one it was
  // given, and before the context, which does not free it. The caller's pointer ends up null.
  void closeIo(AVIOContext*& pb) const {
    if (!pb) return;
    f->freep(&pb->buffer);
    f->ioFree(&pb);
  }

  // Gives a new context its own cursor at the start of the shared file. From success on, the
  // buffer is released through the context; if the context cannot be made, it is freed here.
  AVIOContext* openIo(bool write) {
    auto* buffer = static_cast<std::uint8_t*>(f->malloc(kIoBuffer));
    if (!buffer) return nullptr;
    cursors.push_back(std::make_unique<MemCursor>(MemCursor{&file, 0}));
    AVIOContext* pb = f->ioAlloc(buffer, kIoBuffer, write ? 1 : 0, cursors.back().get(), memRead,
                                 write ? memWrite : nullptr, memSeek);
    if (!pb) f->freep(&buffer);
    return pb;
  }

  // The muxer calls this when it opens its output again. The name it passes is ignored, since each
  // opening leads to the same file in memory.
  static int ioOpen(AVFormatContext* s, AVIOContext** pb, const char*, int flags, AVDictionary**) {
    auto* self = static_cast<Session*>(s->opaque);
    *pb = self->openIo((flags & AVIO_FLAG_WRITE) != 0);
    return *pb ? 0 : AVERROR(ENOMEM);
  }

  static int ioClose(AVFormatContext* s, AVIOContext* pb) {
    auto* self = static_cast<Session*>(s->opaque);
    // The session's own context stays open, since finish still flushes it and the destructor
    // closes it.
    if (pb == self->io) return 0;
    // Bytes still in the context's buffer reach the file only through this flush, so it has to
    // come before the close.
    self->f->ioFlush(pb);
    self->closeIo(pb);
    return 0;
  }

  // Hands the encoder's finished packets to the muxer.
  Result<> drain() {
    for (;;) {
      const int got = f->receivePacket(codec, packet);
      // Both codes end the loop normally: the encoder wants another frame before it can give more,
      // or it has been flushed and is empty.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
      if (got < 0) return fail("H.264 encoding failed: " + errorText(*f, got));
      // Set before the rescale, while one unit still means one frame.
      if (packet->duration == 0) packet->duration = 1;
      // The encoder counts in frames, but the muxer may choose a finer unit when it writes the
      // header. At 25 fps with a stream unit of 1/12800 s, frame 3 becomes 1536.
      f->packetRescaleTs(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, so the same one can
      // receive the next output.
      const int written = f->writeFrame(format, packet);
      if (written < 0) return fail("mp4 write failed: " + errorText(*f, written));
    }
  }
};

struct Mp4Picture {
  const Ffmpeg* f = nullptr;
  AVFrame* frame = nullptr;
  ~Mp4Picture() {
    if (frame) f->frameFree(&frame);
  }
};

struct Mp4Converter::State {
  const Ffmpeg* f = nullptr;
  int width = 0, height = 0;
  SwsContext* sws = nullptr;
  ~State() {
    if (sws) f->swsFreeContext(sws);
  }
};

Mp4Converter::Mp4Converter(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State type.
Mp4Converter::~Mp4Converter() = default;

Result<std::unique_ptr<Mp4Converter>> Mp4Converter::open(int width, int height) {
  std::string why;
  const Ffmpeg* f = ffmpeg(why);
  if (!f) return fail(why);
  // The sides must be even because YUV420 stores one colour sample for each 2 x 2 block of pixels.
  if (width < 2 || height < 2 || width > 8192 || height > 8192 || width % 2 || height % 2)
    return fail("no H.264 video of " + std::to_string(width) + "x" + std::to_string(height));
  auto state = std::make_unique<State>();
  state->f = f;
  state->width = width;
  state->height = height;
  // Source and target have the same size, so the context changes only the pixel format and does no
  // resizing.
  state->sws = f->swsGetContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!state->sws) return fail("no colour conversion to YUV");
  return std::unique_ptr<Mp4Converter>(new Mp4Converter(std::move(state)));
}

// Expects rows of three bytes per pixel with no padding: 1280 x 720 needs exactly 2764800 bytes.
// All calls on one converter share its scaling context, so they must not overlap.
Result<std::shared_ptr<Mp4Picture>> Mp4Converter::convert(std::span<const std::uint8_t> rgb) {
  const State& s = *state_;
  const std::size_t want = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 3;
  if (rgb.size() != want) return fail("a frame of the wrong size");
  auto picture = std::make_shared<Mp4Picture>();
  // Set before the frame is allocated, because the picture's destructor frees the frame through
  // it, also on the early returns below.
  picture->f = s.f;
  picture->frame = s.f->frameAlloc();
  if (!picture->frame) return fail("out of memory");
  AVFrame* frame = picture->frame;
  // The format and size must be in place before the buffer is requested, since they decide how
  // many planes are allocated and how large they are.
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = s.width;
  frame->height = s.height;
  if (s.f->frameGetBuffer(frame, 0) < 0) return fail("out of memory");
  const std::uint8_t* src[1] = {rgb.data()};
  const int stride[1] = {s.width * 3};
  // The target rows follow the frame's own line sizes, which can be wider than the picture.
  s.f->swsScale(s.sws, src, stride, 0, s.height, frame->data, frame->linesize);
  return picture;
}

Mp4Writer::Mp4Writer(std::unique_ptr<Session> session) : session_(std::move(session)) {}
Mp4Writer::~Mp4Writer() = default;

Result<std::unique_ptr<Mp4Writer>> Mp4Writer::open(const Mp4Options& options) {
  std::string why;
  const Ffmpeg* f = ffmpeg(why);
  if (!f) return fail(why);
  if (options.width < 2 || options.height < 2 || options.width > 8192 || options.height > 8192 ||
      options.width % 2 || options.height % 2 || options.fps < 1 || options.fps > 240)
    return fail("no H.264 video of " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " at " + std::to_string(options.fps) + " fps");
  auto s = std::make_unique<Session>();
  s->f = f;
  s->options = options;
  const AVCodec* h264 = f->findEncoder(AV_CODEC_ID_H264);
  if (!h264) return fail("FFmpeg has no H.264 encoder");
  int err = f->allocOutput(&s->format, nullptr, "mp4", nullptr);
  if (err < 0 || !s->format) return fail("mp4 muxer missing: " + errorText(*f, err));
  // The static callbacks find their session through this pointer, so it is set before the header
  // is written and the muxer can call them.
  s->format->opaque = s.get();
  s->format->io_open = Session::ioOpen;
  s->format->io_close2 = Session::ioClose;
  s->io = s->openIo(true);
  if (!s->io) return fail("out of memory");
  s->format->pb = s->io;
  // Tells FFmpeg that the I/O context is the caller's, so the muxer does not close it.
  s->format->flags |= AVFMT_FLAG_CUSTOM_IO;

  s->codec = f->allocContext(h264);
  if (!s->codec) return fail("out of memory");
  AVCodecContext* c = s->codec;
  c->width = options.width;
  c->height = options.height;
  // One tick lasts one frame, which lets frame() use the plain frame number as its timestamp.
  c->time_base = AVRational{1, options.fps};
  c->framerate = AVRational{options.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->bit_rate = options.bitRate;
  c->gop_size = options.keyframeInterval;
  // These tags tell players how to turn the picture back into RGB. Limited range and the BT.601
  // matrix are what swscale produces by default, and the converter asks for nothing else; a change
  // on one side without the other would shift the colours.
  c->color_range = AVCOL_RANGE_MPEG;
  c->colorspace = AVCOL_SPC_SMPTE170M;
  c->color_primaries = AVCOL_PRI_SMPTE170M;
  c->color_trc = AVCOL_TRC_SMPTE170M;
  // mp4 keeps the codec's setup data once in its header rather than in the stream, and the encoder
  // must know this before it is opened.
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  err = f->open(c, h264, nullptr);
  if (err < 0) return fail("H.264 encoder refused the video: " + errorText(*f, err));

  s->stream = f->newStream(s->format, nullptr);
  if (!s->stream) return fail("out of memory");
  s->stream->time_base = c->time_base;
  s->stream->avg_frame_rate = c->framerate;
  // Done after the encoder is opened, because the setup data copied into the stream exists only
  // from then on.
  err = f->parametersFromContext(s->stream->codecpar, c);
  if (err < 0) return fail("mp4 stream: " + errorText(*f, err));

  s->packet = f->packetAlloc();
  if (!s->packet) return fail("out of memory");

  AVDictionary* muxOptions = nullptr;
  // Has the muxer move the index ahead of the media data when the trailer is written, so playback
  // can begin before the whole file has arrived. This is what opens the output a second time.
  f->dictSet(&muxOptions, "movflags", "+faststart", 0);
  err = f->writeHeader(s->format, &muxOptions);
  // The muxer leaves the options it did not use in the dictionary, so it is freed whether or not
  // the header succeeded.
  f->dictFree(&muxOptions);
  if (err < 0) return fail("mp4 header: " + errorText(*f, err));
  s->headerWritten = true;
  return std::unique_ptr<Mp4Writer>(new Mp4Writer(std::move(s)));
}

// Indices must rise from call to call, as the encoder expects increasing timestamps. The timestamp
// is stored in the picture itself, so one picture must not be submitted from two threads at once.
Result<> Mp4Writer::frame(Mp4Picture& picture, long long index) {
  Session& s = *session_;
  if (s.finished) return fail("the video is finished");
  AVFrame* frame = picture.frame;
  if (frame->width != s.codec->width || frame->height != s.codec->height) return fail("a frame of the wrong size");
  frame->pts = index;
  frame->pkt_duration = 1;
  const int sent = s.f->sendFrame(s.codec, frame);
  if (sent < 0) return fail("H.264 encoding failed: " + errorText(*s.f, sent));
  // Taking out the finished packets after each frame keeps the encoder ready to accept the next
  // one. No packet may come out for the first frames, as an encoder can hold some back.
  return s.drain();
}

Result<std::vector<std::uint8_t>> Mp4Writer::finish() {
  Session& s = *session_;
  if (s.finished) return fail("the video is finished");
  // Set before the work begins, so a finish that fails cannot be repeated and no frame can follow
  // it.
  s.finished = true;
  // A null frame tells the encoder that the input has ended, and the drain then collects the
  // frames it was still holding. The trailer has to wait for them, because it records where each
  // one lies.
  const int sent = s.f->sendFrame(s.codec, nullptr);
  if (sent < 0) return fail("H.264 encoding failed: " + errorText(*s.f, sent));
  TRY(s.drain());
  const int err = s.f->writeTrailer(s.format);
  if (err < 0) return fail("mp4 finalize failed: " + errorText(*s.f, err));
  // The end of the file can still sit in the 64 KiB I/O buffer; without this flush the returned
  // bytes would lack it.
  s.f->ioFlush(s.io);
  if (s.file.data.empty()) return fail("mp4 finalize produced no buffer");
  return std::move(s.file.data);
}

// Finds out by opening a real writer, which tries the libraries, the encoder, the muxer and the
// header together. No frame is encoded and the writer is dropped on return, but each call repeats
// that work.
bool canEncodeMp4() {
  Result<std::unique_ptr<Mp4Writer>> writer = Mp4Writer::open({1280, 720, 24, 2829000, 48});
  return writer.has_value();
}

}  // namespace dad
