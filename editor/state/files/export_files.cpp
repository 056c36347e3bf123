/*
 * Saves exports through the save dialog, with saveBytes as the common path: ask for a path, make
 * the bytes, write them, log a failure, then report whether anything was written. PNG and GIF
 * exports ask the context for their content only once a path is chosen. Aseprite and PSD exports
 * go through saveMadeBytes, which encodes first, because their document is only borrowed for the
 * call. Brush and terrain exports own their pixels and encode them after the dialog.
 */
#include "editor/state/files/export_files.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/export/png_codec.h"
#include "editor/state/files/path_names.h"

namespace dad {

using namespace file_io_detail;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The save dialog, then the bytes made for the chosen path (made once it is known).
void saveBytes(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
               const char* prefix, std::function<Result<Bytes>()> make, Written done,
               SaveFailed failed = nullptr) {
  // `io` is held by reference and `prefix` as a bare pointer, so both must outlive the dialog; the
  // callers here pass string literals as the prefix.
  saveOne(io, filter, defaultPath, prefix, [&io, prefix, make, done, failed](std::optional<std::string> path) {
    if (!path) return done(false);
    Result<Bytes> bytes = guarded(make);
    // Nothing is written when making the bytes failed; its error then takes the same route as a
    // write error.
    const Result<> written = bytes ? writeBytes(io, *path, *bytes) : fail(bytes.error());
    if (!written) {
      logFailure(io, prefix, written.error());
      if (failed) failed(*path, written.error());
    }
    done(written.has_value());
  });
}

// Passed by exports whose caller wants no answer, since saveBytes calls `done` without testing it.
void ignoreWritten(bool) {}

// Made now, from the document as it is (which may be gone when the dialog answers);
// written once a path is chosen.
void saveMadeBytes(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
                   const char* prefix, const std::function<Result<Bytes>()>& make, SaveFailed failed = nullptr) {
  Result<Bytes> made = guarded(make);
  if (!made) {
    logFailure(io, prefix, made.error());
    // The path is empty because no dialog has opened yet, so a `failed` hook must cope with having
    // no file to name.
    if (failed) failed("", made.error());
    return;
  }
  auto bytes = std::make_shared<Bytes>(std::move(*made));
  // The shared pointer lets copies of this callback refer to one buffer. Running it moves the
  // bytes out, so it can deliver them only once.
  saveBytes(io, filter, defaultPath, prefix, [bytes] { return Result<Bytes>(std::move(*bytes)); },
            ignoreWritten, std::move(failed));
}

// Accepts integers and floating-point numbers alike: 2 and 2.0 both match, the string "2" does
// not.
bool isOneOf(const Json& value, std::initializer_list<double> allowed) {
  if (!value.is_number()) return false;
  const double v = value.get<double>();
  for (double a : allowed)
    if (v == a) return true;
  return false;
}

}  // namespace

void exportPng(FileIo& io) {
  saveBytes(io, dialog_filters::png(), "untitled.png", "Failed to export PNG:",
            [&io]() -> Result<Bytes> {
              if (!io.ctx.exportPngPixels || !io.ctx.canvasSize) return fail("nothing to export");
              // Size and pixels are both fetched when the path is known, so the file shows the
              // canvas as it is then, not as it was when the export was asked for.
              const CanvasSize size = io.ctx.canvasSize();
              return encodePng(io.ctx.exportPngPixels(), size.width, size.height);
            },
            ignoreWritten);
}

void exportGif(FileIo& io, bool bakeCycles) {
  saveBytes(io, dialog_filters::gif(), "untitled.gif", "Failed to export GIF:",
            [&io, bakeCycles]() -> Result<Bytes> {
              if (!io.ctx.exportGifBytes) return fail("nothing to export");
              return io.ctx.exportGifBytes(bakeCycles);
            },
            ignoreWritten);
}

void exportAse(FileIo& io, const Document& doc, const std::string& defaultName) {
  saveMadeBytes(io, dialog_filters::aseprite(), defaultName, "Failed to export Aseprite file:",
                [&doc]() -> Result<Bytes> {
                  std::optional<Bytes> bytes = ase::encodeAse(doc);
                  if (!bytes) return fail("compressing a cel failed");
                  return std::move(*bytes);
                });
}

void exportPsd(FileIo& io, const Document& doc, const PsdEncodeOptions& options, SaveFailed failed) {
  saveMadeBytes(io, dialog_filters::photoshop(), "untitled.psd", "Failed to export PSD:",
                [&] { return encodePsd(doc, options); }, std::move(failed));
}

void exportBrushPng(FileIo& io, const std::string& name, std::vector<std::uint8_t> rgba, int width, int height) {
  // The pixels move into shared ownership, so they last until the dialog answers and copies of the
  // callback do not copy them.
  auto shared = std::make_shared<Bytes>(std::move(rgba));
  saveBytes(io, dialog_filters::png(), (name.empty() ? std::string("brush") : name) + ".png",
            "Failed to export brush PNG:", [shared, width, height] { return encodePng(*shared, width, height); },
            ignoreWritten);
}

void exportTerrainPng(FileIo& io, const std::string& filename, std::vector<std::uint8_t> rgba, int width,
                      int height, Written done) {
  auto shared = std::make_shared<Bytes>(std::move(rgba));
  saveBytes(io, dialog_filters::png(), filename, "Failed to export terrain PNG:",
            [shared, width, height] { return encodePng(*shared, width, height); }, std::move(done));
}

bool isExportScale(const Json& value) { return isOneOf(value, {1, 2, 4, 8}); }

bool isSheetSpacing(const Json& value) { return isOneOf(value, {0, 1, 2}); }

}  // namespace dad
