/*
 * Turns the host's optional callbacks into typed answers: a missing platform function becomes a
 * failed Result or an empty answer instead of a call. Opening goes from a path to readOpenedFile,
 * which takes the file as bytes or as a document; a file whose fields parse but hold no document
 * still counts as opened. Saving makes the text first, then writes at once or after the dialog.
 * Dialog callbacks refer to the FileIo itself, so they pass through its lifetime before they may
 * run.
 */
#include "editor/state/files/file_io.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/document/document_text_reader.h"
#include "editor/formats/document/json_nesting.h"
#include "editor/state/files/path_names.h"

namespace dad {

namespace dialog_filters {
namespace {
DialogFilter filter(const char* name, std::vector<std::string> extensions) {
  return {name, std::move(extensions)};
}
}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid;
// the filters below work the same way.
const DialogFilter& document() {
  static const DialogFilter f = filter("Dad Oderov File", {"quv"});
  return f;
}
const DialogFilter& openable() {
  // The last three extensions match kBytesKinds; one added here without an entry there would be
  // read as document text.
  static const DialogFilter f =
      filter("Dad Oderov / PSD / Aseprite", {"quv", "fenru", "psd", "ase", "aseprite"});
  return f;
}
const DialogFilter& palette() {
  static const DialogFilter f = filter("Palette (.hex / .gpl)", {"hex", "gpl"});
  return f;
}
const DialogFilter& image() {
  static const DialogFilter f = filter("Image", {"png", "jpg", "jpeg", "gif", "webp"});
  return f;
}
const DialogFilter& png() {
  static const DialogFilter f = filter("PNG Image", {"png"});
  return f;
}
const DialogFilter& aseprite() {
  static const DialogFilter f = filter("Aseprite", {"aseprite", "ase"});
  return f;
}
const DialogFilter& photoshop() {
  static const DialogFilter f = filter("Photoshop", {"psd"});
  return f;
}
const DialogFilter& gif() {
  static const DialogFilter f = filter("Animated GIF", {"gif"});
  return f;
}
const DialogFilter& mp4() {
  static const DialogFilter f = filter("MP4 Video", {"mp4"});
  return f;
}
}  // namespace dialog_filters

using namespace file_io_detail;

namespace {

constexpr const char* kNoPlatform = "no platform file access outside the desktop shell";

void notifyChanged(const FileIo& io) {
  if (io.ctx.changed) io.ctx.changed();
}

// A failed command or a reply that is no boolean counts as no image. `changed` hears only of a
// difference: false then true notifies, a second true does not.
void askClipboard(FileIo& io) {
  const Result<Json> answer = invoke(io.ctx.host, "clipboard_has_image", Json::object());
  const bool has = answer && answer->is_boolean() && answer->get<bool>();
  if (has != io.clipboardHasImage) {
    io.clipboardHasImage = has;
    notifyChanged(io);
  }
}

Result<std::string> documentText(const Document& doc, const Json& extras) {
  if (!extras.is_object() || extras.empty()) return documentFileText(doc);
  FileJson file = serializeDocument(doc);
  // Set by key after the document's own fields, so an extra with the same name replaces that
  // field.
  for (const auto& [key, value] : extras.items()) file[key] = value;
  return documentFileText(file);
}

// Files opened as bytes for their importers; anything else is read as a document.
struct BytesKind {
  std::string_view suffix;
  OpenedKind kind;
};
// The order of the entries does not matter: "a.aseprite" does not end in ".ase", so no path
// matches two of them.
constexpr BytesKind kBytesKinds[] = {
    {".psd", OpenedKind::Psd}, {".ase", OpenedKind::Ase}, {".aseprite", OpenedKind::Ase}};

std::optional<OpenedKind> bytesKind(const std::string& path) {
  for (const BytesKind& k : kBytesKinds)
    if (endsWithNoCase(path, k.suffix)) return k.kind;
  return std::nullopt;
}

// Three outcomes: null fields are a failure; fields without a document succeed with `doc` empty
// and `unreadable` filled; otherwise `doc` holds the document. Callers must therefore check `doc`
// even after success.
Result<OpenedDocument> openedQuv(const std::string& path, DocumentFileRead read) {
  if (read.fields.is_null()) return fail(readDocumentError(read.read) ? *readDocumentError(read.read) : "the file is not JSON");
  OpenedDocument opened{OpenedKind::Quv, path, std::nullopt, {}, std::move(read.fields), {}};
  if (Document* doc = std::get_if<Document>(&read.read)) opened.doc = std::move(*doc);
  else opened.unreadable = readDocumentError(read.read) ? *readDocumentError(read.read) : "it is no document file";
  return opened;
}

}  // namespace

Result<OpenedDocument> readOpenedFile(const FileAccess& files, const std::string& path) {
  OpenedDocument opened;
  opened.path = path;
  // The name alone decides here; the contents are not looked at.
  if (const std::optional<OpenedKind> kind = bytesKind(path)) {
    opened.kind = *kind;
    if (!files.readBytes) return fail(kNoPlatform);
    opened.bytes = TRY(files.readBytes(path));
    return opened;
  }
  // Piece by piece where the host can: the file's text is never held whole.
  if (files.readPieces) {
    DocumentTextReader reader;
    // The callback refers to the local reader, so the pieces must all arrive before readPieces
    // returns. A failed read leaves here without finish(), and what was fed so far is dropped.
    TRY(files.readPieces(path, [&reader](std::string_view piece) { reader.feed(piece); }));
    return openedQuv(path, reader.finish());
  }
  if (!files.readText) return fail(kNoPlatform);
  return openedQuvText(path, TRY(files.readText(path)));
}

// ---- shared by the operations ------------------------------------------------------------

namespace file_io_detail {

void logFailure(const FileIo& io, const char* prefix, std::string_view error) {
  if (io.ctx.host.console.error) io.ctx.host.console.error(prefix, error);
}

// The callbacks of this file capture `io` by reference and a dialog can answer late; without the
// binding such an answer would reach a destroyed FileIo.
PathAnswer whileAlive(const FileIo& io, PathAnswer answer) {
  return io.lifetime.bind(std::move(answer));
}

namespace {
// Without a platform dialog the operation fails as a cancel would, but logged.
void noPlatform(const FileIo& io, const char* prefix, const PathAnswer& then) {
  logFailure(io, prefix, kNoPlatform);
  then(std::nullopt);
}
}  // namespace

void openOne(FileIo& io, const DialogFilter& filter, const char* prefix, PathAnswer then) {
  // Without a dialog, `then` runs before this returns, so callers cannot count on a later answer.
  if (!io.ctx.host.dialogs.openFile) return noPlatform(io, prefix, then);
  io.ctx.host.dialogs.openFile({filter}, whileAlive(io, std::move(then)));
}

void saveOne(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
             const char* prefix, PathAnswer then) {
  if (!io.ctx.host.dialogs.saveFile) return noPlatform(io, prefix, then);
  io.ctx.host.dialogs.saveFile({filter}, defaultPath, whileAlive(io, std::move(then)));
}

void openFolder(FileIo& io, const char* prefix, PathAnswer then) {
  if (!io.ctx.host.dialogs.openFolder) return noPlatform(io, prefix, then);
  io.ctx.host.dialogs.openFolder(whileAlive(io, std::move(then)));
}

Result<std::vector<std::uint8_t>> readBytes(const FileIo& io, const std::string& path) {
  // Calling an empty std::function throws, so a missing one is turned into a failure first; the
  // three helpers below do the same.
  if (!io.ctx.host.files.readBytes) return fail(kNoPlatform);
  return io.ctx.host.files.readBytes(path);
}

Result<std::string> readText(const FileIo& io, const std::string& path) {
  if (!io.ctx.host.files.readText) return fail(kNoPlatform);
  return io.ctx.host.files.readText(path);
}

Result<> writeBytes(const FileIo& io, const std::string& path, std::span<const std::uint8_t> bytes) {
  if (!io.ctx.host.files.writeBytes) return fail(kNoPlatform);
  return io.ctx.host.files.writeBytes(path, bytes);
}

Result<> writeText(const FileIo& io, const std::string& path, std::string_view text) {
  if (!io.ctx.host.files.writeText) return fail(kNoPlatform);
  return io.ctx.host.files.writeText(path, text);
}

Result<Json> parseJson(std::string_view text) {
  // Measured on the raw text before a value is built, so text nested too deeply is never parsed.
  if (jsonNestsDeeperThan(text))
    return fail("JSON nests more than " + std::to_string(kMaxJsonNesting) + " levels deep");
  // The last argument turns exceptions off, so bad text comes back as a discarded value. The text
  // "null" is valid and gives a null value, not a failure.
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return fail("the text is not valid JSON");
  return value;
}

// Fails when the host has no invoke or when the command refuses. Success says nothing about the
// value's type, which callers check themselves.
Result<Json> invoke(const HostServices& host, std::string_view command, const Json& args) {
  if (!host.invoke) return fail(std::string(command) + " is not available outside the desktop shell");
  CommandReply reply = host.invoke(command, args);
  if (!reply.ok) return fail(std::move(reply.error));
  return std::move(reply.value);
}

}  // namespace file_io_detail

// ---- the service ---------------------------------------------------------------------------

FileIo::FileIo(FileIoContext context) : ctx(std::move(context)) {
  clipboardHasImage = !insideShell(ctx.host);
  // The flag is false at this point, so an image on the clipboard calls `changed` before the
  // constructor has returned.
  if (insideShell(ctx.host)) askClipboard(*this);
}

void onWindowFocus(FileIo& io) {
  if (insideShell(io.ctx.host)) askClipboard(io);
}

// ---- documents ---------------------------------------------------------------------------

void saveQuv(FileIo& io, const Document& doc, const std::optional<std::string>& path,
             const std::string& defaultName, const Json& extras, PathAnswer done, SaveFailed failed) {
  constexpr const char* prefix = "Failed to save file:";
  // Holds copies of `done` and `failed` because it may run after saveQuv has returned. `failed` is
  // told before `done` gets its empty answer.
  auto fails = [&io, done, failed](const std::string& target, const std::string& reason) {
    logFailure(io, prefix, reason);
    if (failed) failed(target, reason);
    done(std::nullopt);
  };
  // Anything thrown while the text is made ends as a failure, before any file is chosen or
  // touched.
  Result<std::string> text = guarded([&] { return documentText(doc, extras); });
  if (!text) return fails(path.value_or(""), text.error());
  // The closure owns the text, so `doc` need not outlive the call while the dialog is open.
  auto write = [&io, text = std::move(*text), done, fails](std::optional<std::string> target) {
    if (!target) return done(std::nullopt);
    const Result<> written = writeText(io, *target, text);
    if (!written) return fails(*target, written.error());
    done(target);
  };
  // With a path, the write and its answer both happen before saveQuv returns.
  if (path) return write(*path);
  saveOne(io, dialog_filters::document(), defaultName.empty() ? "untitled.quv" : defaultName, prefix,
          std::move(write));
}

Result<OpenedDocument> openedQuvText(const std::string& path, std::string_view text) {
  return openedQuv(path, readDocumentFileText(text));
}

void readOpenedAside(FileIo& io, std::function<Result<OpenedDocument>()> read, OpenedResult done, bool aside) {
  // Shared by the two closures, which carry the result from the reading to the answer. It starts
  // as a failure, so `then` has something to hand on even if `work` stored nothing.
  auto opened = std::make_shared<Result<OpenedDocument>>(fail(kNoPlatform));
  auto work = [read = std::move(read), opened] { *opened = read(); };
  auto then = [done = std::move(done), opened] { done(std::move(*opened)); };
  if (!aside) {
    work();
    return then();
  }
  // `work` may run away from the editor's thread, so `read` must not touch the FileIo; only `then`
  // is tied to its lifetime.
  runAside(io.ctx.host, io.lifetime, std::move(work), std::move(then));
}

void openDocumentFile(FileIo& io, OpenedAnswer done) {
  constexpr const char* prefix = "Failed to load file:";
  openOne(io, dialog_filters::openable(), prefix, [&io, done](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    readOpenedAside(
        io, [files = io.ctx.host.files, path = *path] { return readOpenedFile(files, path); },
        [&io, done](Result<OpenedDocument> opened) {
          if (!opened) {
            logFailure(io, prefix, opened.error());
            return done(std::nullopt);
          }
          done(std::move(*opened));
        });
  });
}

std::optional<std::vector<std::uint8_t>> readDroppedFile(FileIo& io, const std::string& path) {
  Result<Json> reply = invoke(io.ctx.host, "read_dropped_file", Json{{"path", path}});
  // The binary value is a byte vector with a subtype added; only the bytes are moved out.
  if (reply && reply->is_binary()) return std::move(reply->get_binary());
  if (reply && reply->is_array()) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(reply->size());
    for (const Json& n : *reply) {
      if (!n.is_number_unsigned() || n.get<unsigned>() > 255) {
        // This assignment destroys the array being looped over, so the loop must end at once and
        // `n` must not be used again.
        reply = fail("the file's bytes are not numbers 0 to 255");
        break;
      }
      bytes.push_back(static_cast<std::uint8_t>(n.get<unsigned>()));
    }
    // True only when the loop ran to its end. An empty array gives an empty vector, which is a
    // file without bytes and not a failure.
    if (reply) return bytes;
  } else if (reply) {
    // Made a failure so that the log call below has an error to read.
    reply = fail("the file's bytes are missing");
  }
  logFailure(io, "Failed to read dropped file:", reply.error());
  return std::nullopt;
}

std::optional<OpenedDocument> openDroppedDocument(FileIo& io, const std::string& path) {
  // A document in pieces through the file access, the path admitted first as the open
  // dialog's pick is; the native command hands the whole file over, and a copy of it, and
  // refuses what is no document by its name.
  const bool document = endsWithNoCase(path, ".quv") || endsWithNoCase(path, ".fenru");
  if (document && io.ctx.host.files.readPieces && io.ctx.host.admitPath) {
    io.ctx.host.admitPath(path);
    // Neither suffix is in kBytesKinds and readPieces is set, so this reads in pieces, on the
    // calling thread.
    Result<OpenedDocument> opened = readOpenedFile(io.ctx.host.files, path);
    if (!opened) {
      logFailure(io, "Failed to read dropped file:", opened.error());
      return std::nullopt;
    }
    return std::move(*opened);
  }
  std::optional<std::vector<std::uint8_t>> bytes = readDroppedFile(io, path);
  // readDroppedFile has already logged the reason.
  if (!bytes) return std::nullopt;
  // The view borrows `bytes`, which stays alive until the parse has returned its own result.
  Result<OpenedDocument> opened =
      openedQuvText(path, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!opened) {
    logFailure(io, "Failed to parse dropped .quv:", opened.error());
    return std::nullopt;
  }
  return std::move(*opened);
}

void openPaletteFile(FileIo& io, std::function<void(std::optional<PaletteFileText>)> done) {
  constexpr const char* prefix = "Failed to read palette file:";
  openOne(io, dialog_filters::palette(), prefix, [&io, done](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    // Read directly in the dialog's answer, not aside. A cancel and a failed read both answer
    // nothing, but only the failure is logged.
    Result<std::string> text = readText(io, *path);
    if (!text) {
      logFailure(io, prefix, text.error());
      return done(std::nullopt);
    }
    done(PaletteFileText{*path, std::move(*text)});
  });
}

Result<std::string> writeBeside(const HostServices& host, const std::string& anchor,
                                const std::string& name, const std::string& text) {
  const Json reply = TRY(invoke(host, "write_beside", Json{{"anchor", anchor}, {"name", name}, {"text", text}}));
  // A command that succeeds without a string reply gives an empty path, not a failure.
  return reply.is_string() ? reply.get<std::string>() : std::string();
}

}  // namespace dad
