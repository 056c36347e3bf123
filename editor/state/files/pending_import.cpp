/*
 * Brings pictures in from files, raw bytes or the clipboard as RGBA pixels. Imports and pastes end
 * in io.pendingImport, which setPending fills and confirmImport or cancelImport empties, each
 * telling the window through ctx.changed. Palette and brush pictures leave that state alone and go
 * to the caller's callback. Errors while reading or decoding are logged with a prefix that names
 * the action.
 */
#include "editor/state/files/pending_import.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/formats/import/image_decode.h"
#include "editor/state/files/path_names.h"

namespace dad {

using namespace file_io_detail;

namespace {

constexpr const char* kImportPrefix = "Failed to import image:";
constexpr const char* kPastePrefix = "Failed to paste image:";

// Replaces an import that is still pending. It is called only once a picture is fully decoded, so
// a failure cannot disturb the earlier one.
void setPending(FileIo& io, RgbaImage image, std::string name) {
  io.pendingImport = PendingImport{image.width, image.height, std::move(image.rgba), std::move(name)};
  if (io.ctx.changed) io.ctx.changed();
}

Result<RgbaImage> decodeFile(const FileIo& io, const std::string& path) {
  const std::vector<std::uint8_t> bytes = TRY(readBytes(io, path));
  return decodeImage(bytes);
}

// Nothing when the clipboard holds no picture.
Result<std::optional<RgbaImage>> clipboardImage(const FileIo& io) {
  // A host without a clipboard reader is an error, which gets logged; an empty clipboard is a
  // plain nothing.
  if (!io.ctx.host.clipboard.readImage) return fail("no clipboard to read");
  std::optional<ClipboardImage> image = TRY(io.ctx.host.clipboard.readImage());
  if (!image) return std::optional<RgbaImage>();
  // The max turns a negative side into 0, since the cast would make it a huge unsigned number; the
  // tests after it still reject the side. The buffer must hold exactly four bytes a pixel, so 10 x
  // 10 needs 400.
  if (imageSizeError(static_cast<std::uint64_t>(std::max(image->width, 0)),
                     static_cast<std::uint64_t>(std::max(image->height, 0)), kMaxImportImageBytes) ||
      image->width <= 0 || image->height <= 0 ||
      image->rgba.size() != pixelCount(image->width, image->height) * 4)
    return fail("the clipboard image has no usable size");
  return std::optional<RgbaImage>(RgbaImage{image->width, image->height, std::move(image->rgba)});
}

struct Pasted {
  RgbaImage image;
  std::string name;
};

// Inside the shell a file copied in the file manager is asked for first.
Result<std::optional<Pasted>> pastedPicture(const FileIo& io) {
  if (insideShell(io.ctx.host)) {
    const Json status = TRY(invoke(io.ctx.host, "clipboard_file_status", Json::object()));
    const Json kind = status.is_object() ? status.value("kind", Json()) : Json();
    // A copied file that is no picture ends the paste quietly, without trying the clipboard's
    // image. A kind other than this and "image" goes on to the clipboard below.
    if (kind == "nonImage") return std::optional<Pasted>();
    if (kind == "image") {
      const Json path = status.value("path", Json());
      // Once the shell reports a picture file, a missing path or a failed decode is an error and
      // does not fall back to the clipboard's image.
      if (!path.is_string()) return fail("the copied file has no path");
      const std::string file = path.get<std::string>();
      RgbaImage image = TRY(decodeFile(io, file));
      return std::optional<Pasted>(Pasted{std::move(image), withoutExtension(baseName(file))});
    }
  }
  std::optional<RgbaImage> image = TRY(clipboardImage(io));
  if (!image) return std::optional<Pasted>();
  return std::optional<Pasted>(Pasted{std::move(*image), "Clipboard"});
}

using PickedAnswer = std::function<void(std::optional<PickedImage>)>;

void pickPicture(FileIo& io, const DialogFilter& filter, const char* prefix,
                 std::function<std::string(const std::string& path)> nameOf, PickedAnswer done,
                 PickFailed failed = nullptr) {
  // The callback holds io by reference, so io must outlive the open dialog; the other captures are
  // copies.
  openOne(io, filter, prefix, [&io, prefix, nameOf, done, failed](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    Result<RgbaImage> image = guarded([&] { return decodeFile(io, *path); });
    if (!image) {
      logFailure(io, prefix, image.error());
      // The failure callback runs before done, which still gets its empty answer, so a caller can
      // treat done as the end of the pick in the cancelled, failed and successful cases alike.
      if (failed) failed(*path, image.error());
      return done(std::nullopt);
    }
    done(PickedImage{nameOf(*path), image->width, image->height, std::move(image->rgba)});
  });
}

}  // namespace

void beginImageImport(FileIo& io, std::span<const std::uint8_t> bytes, const std::string& path) {
  Result<RgbaImage> image = guarded([&] { return decodeImage(bytes); });
  if (!image) return logFailure(io, kImportPrefix, image.error());
  setPending(io, std::move(*image), withoutExtension(baseName(path)));
}

void importImage(FileIo& io) {
  openOne(io, dialog_filters::image(), kImportPrefix, [&io](std::optional<std::string> path) {
    if (!path) return;
    const Result<std::vector<std::uint8_t>> bytes = readBytes(io, *path);
    if (!bytes) return logFailure(io, kImportPrefix, bytes.error());
    beginImageImport(io, *bytes, *path);
  });
}

bool pasteImage(FileIo& io) {
  Result<std::optional<Pasted>> pasted = guarded([&] { return pastedPicture(io); });
  if (!pasted) {
    logFailure(io, kPastePrefix, pasted.error());
    return false;
  }
  // Nothing to paste is no failure: it answers false without a log entry.
  if (!*pasted) return false;
  setPending(io, std::move((*pasted)->image), std::move((*pasted)->name));
  return true;
}

std::optional<ConfirmedImport> confirmImport(FileIo& io, int width, int height) {
  if (!io.pendingImport) return std::nullopt;
  // The sign is tested first because the casts to unsigned would turn a negative side into a huge
  // one.
  if (width <= 0 || height <= 0 ||
      imageSizeError(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), kMaxImportImageBytes))
    return std::nullopt;
  // This refers into io.pendingImport, so the pixels must be resampled and the name copied before
  // cancelImport resets it.
  const PendingImport& pending = *io.pendingImport;
  ConfirmedImport out;
  out.rgba = resampleNearest(pending.imageData, pending.originalWidth, pending.originalHeight, width, height);
  // A result of the wrong length returns before the reset, so the pending import stays and can be
  // confirmed again.
  if (out.rgba.size() != pixelCount(width, height) * 4) return std::nullopt;
  out.width = width;
  out.height = height;
  out.name = pending.name;
  cancelImport(io);
  return out;
}

void cancelImport(FileIo& io) {
  // With nothing pending there is no change to report, so the window is not told.
  if (!io.pendingImport) return;
  io.pendingImport.reset();
  if (io.ctx.changed) io.ctx.changed();
}

void pickImageRgba(FileIo& io, PickedAnswer done) {
  pickPicture(io, dialog_filters::image(), "Failed to pick image for palette extraction:",
              [](const std::string& path) { return baseName(path); }, std::move(done));
}

void openBrushPng(FileIo& io, PickedAnswer done, PickFailed failed) {
  pickPicture(io, dialog_filters::png(), "Failed to read brush PNG:",
              [](const std::string& path) { return withoutSuffix(baseName(path), ".png"); }, std::move(done),
              std::move(failed));
}

}  // namespace dad
