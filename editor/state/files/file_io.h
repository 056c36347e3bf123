#pragma once
// How the editor window reads and writes files: the platform's dialogs with their
// filters and default names, the shell's file access and the native file commands.
// Every operation catches its own failures: the console gets the operation's fixed
// prefix and the error, and the answer is nothing or false. A cancelled dialog is no
// failure and logs nothing. Nothing here knows of tabs.
//
// Answers that need a dialog come later, through the callback; those that do not come
// before the call returns.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "editor/core/values/json.h"
#include "editor/host/host_services.h"
#include "editor/state/render_snapshot.h"

namespace dad {

// The filters of the platform dialogs.
namespace dialog_filters {
const DialogFilter& document();        // saving a document; opening one as a part
const DialogFilter& openable();        // documents, PSD and Aseprite files
const DialogFilter& palette();
const DialogFilter& image();           // picture import, palette from a picture
const DialogFilter& png();
const DialogFilter& aseprite();
const DialogFilter& photoshop();
const DialogFilter& gif();
const DialogFilter& mp4();
}  // namespace dialog_filters

// A picture waiting for the import dialog to decide its size and destination.
struct PendingImport {
  int originalWidth = 0;
  int originalHeight = 0;
  std::vector<std::uint8_t> imageData;  // RGBA at that size, also the dialog's preview
  std::string name;                     // the file's base name without extension
};

struct FileIoContext {
  HostServices host;
  // The active frame's RGBA at the canvas size, for PNG export.
  std::function<std::vector<std::uint8_t>()> exportPngPixels;
  std::function<CanvasSize()> canvasSize;
  std::function<Result<std::vector<std::uint8_t>>(bool bakeCycles)> exportGifBytes;
  // The pending import or clipboardHasImage changed (optional).
  std::function<void()> changed;
};

struct FileIo {
  // Inside the shell, asks once whether the clipboard holds an image.
  explicit FileIo(FileIoContext context);
  FileIo(const FileIo&) = delete;
  FileIo& operator=(const FileIo&) = delete;

  FileIoContext ctx;
  std::optional<PendingImport> pendingImport;
  // Always true outside the shell, where the clipboard is only read when pasting.
  bool clipboardHasImage = false;
  // Dialog answers and work aside that end after the service is gone do nothing.
  Lifetime lifetime;
};

// The window gained focus: asks the clipboard again (inside the shell).
void onWindowFocus(FileIo& io);

// ---- documents ---------------------------------------------------------------------------

// A save that was tried and did not write: the file it was for (empty when the document
// failed before a file was chosen) and why.
using SaveFailed = std::function<void(const std::string& path, const std::string& reason)>;

// The document is written at once when a path is given; otherwise the save dialog asks
// first. The text is made before the dialog opens, so what is written is the document
// as it was at the call. extras: top-level fields added after the document's own (an
// object), or null. A failure is logged, told to `failed` and answered with nothing,
// as a cancelled dialog is.
void saveQuv(FileIo& io, const Document& doc, const std::optional<std::string>& path,
             const std::string& defaultName, const Json& extras, PathAnswer done,
             SaveFailed failed = nullptr);

enum class OpenedKind { Quv, Psd, Ase };

struct OpenedDocument {
  OpenedKind kind = OpenedKind::Quv;
  std::string path;
  std::optional<Document> doc;       // quv: the document, read aside; nothing when the file is none
  std::string unreadable;            // quv: why there is no document
  Json raw;                          // quv: the file's fields, its images left out
  std::vector<std::uint8_t> bytes;   // psd, ase: the file
};
using OpenedAnswer = std::function<void(std::optional<OpenedDocument>)>;
using OpenedResult = std::function<void(Result<OpenedDocument>)>;

// Runs `read` aside (HostServices::runAside, or at once when `aside` is false) and
// answers on the editor's thread while the service lives. Every document open reads
// through here, so that neither the text nor the build holds the window.
void readOpenedAside(FileIo& io, std::function<Result<OpenedDocument>()> read, OpenedResult done,
                     bool aside = true);
// The file read through the given access alone, so that it can run aside: by its
// extension as bytes for the importers, or as a document, in pieces where the access can.
Result<OpenedDocument> readOpenedFile(const FileAccess& files, const std::string& path);
// A document file's text, whole: text that is no JSON fails; a file that is no document
// opens as none (`doc` empty).
Result<OpenedDocument> openedQuvText(const std::string& path, std::string_view text);

// The extension, in any letter case, decides the kind; anything else is a document. The
// file is read and parsed aside (HostServices::runAside), so a large one leaves the
// window answering; the answer comes on the editor's thread while the service lives.
void openDocumentFile(FileIo& io, OpenedAnswer done);

std::optional<std::vector<std::uint8_t>> readDroppedFile(FileIo& io, const std::string& path);
std::optional<OpenedDocument> openDroppedDocument(FileIo& io, const std::string& path);

struct PaletteFileText {
  std::string filename;  // the full path
  std::string text;
};
void openPaletteFile(FileIo& io, std::function<void(std::optional<PaletteFileText>)> done);

// Writes text beside a file the user picked (the native command write_beside);
// answers the written path or the command's refusal.
Result<std::string> writeBeside(const HostServices& host, const std::string& anchor,
                                const std::string& name, const std::string& text);

// ---- shared by the operations --------------------------------------------------------------

namespace file_io_detail {
// Runs the dialog, or logs the prefix when there is no platform to ask.
void openOne(FileIo& io, const DialogFilter& filter, const char* prefix, PathAnswer then);
void saveOne(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
             const char* prefix, PathAnswer then);
void openFolder(FileIo& io, const char* prefix, PathAnswer then);
// Wraps an answer so that it does nothing once the service is gone.
PathAnswer whileAlive(const FileIo& io, PathAnswer answer);
void logFailure(const FileIo& io, const char* prefix, std::string_view error);
Result<std::vector<std::uint8_t>> readBytes(const FileIo& io, const std::string& path);
Result<std::string> readText(const FileIo& io, const std::string& path);
Result<> writeBytes(const FileIo& io, const std::string& path, std::span<const std::uint8_t> bytes);
Result<> writeText(const FileIo& io, const std::string& path, std::string_view text);
Result<Json> parseJson(std::string_view text);
Result<Json> invoke(const HostServices& host, std::string_view command, const Json& args);
// Runs a step that answers a Result, with anything it throws (an encoder out of memory,
// a renderer's error) turned into its failure.
template <class Step>
auto guarded(Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
}  // namespace file_io_detail

}  // namespace dad
