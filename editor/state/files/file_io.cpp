#include "editor/state/files/file_io.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/document/json_nesting.h"
#include "editor/state/files/path_names.h"

namespace dad {

namespace dialog_filters {
namespace {
DialogFilter filter(const char* name, std::vector<std::string> extensions) {
  return {name, std::move(extensions)};
}
}  // namespace

const DialogFilter& document() {
  static const DialogFilter f = filter("Dad Oderov File", {"quv"});
  return f;
}
const DialogFilter& openable() {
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
// Opening a document as a part takes only documents.
const DialogFilter& partDocument() {
  static const DialogFilter f{"Dad Oderov File", {"quv", "fenru"}};
  return f;
}

void notifyChanged(const FileIo& io) {
  if (io.ctx.changed) io.ctx.changed();
}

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
  for (const auto& [key, value] : extras.items()) file[key] = value;
  return documentFileText(file);
}

// Files opened as bytes for their importers; anything else is read as a document.
struct BytesKind {
  std::string_view suffix;
  OpenedKind kind;
};
constexpr BytesKind kBytesKinds[] = {
    {".psd", OpenedKind::Psd}, {".ase", OpenedKind::Ase}, {".aseprite", OpenedKind::Ase}};

std::optional<OpenedKind> bytesKind(const std::string& path) {
  for (const BytesKind& k : kBytesKinds)
    if (endsWithNoCase(path, k.suffix)) return k.kind;
  return std::nullopt;
}

// Reads through the given access alone, so that it can run off the editor's thread.
Result<OpenedDocument> readOpened(const FileAccess& files, const std::string& path) {
  OpenedDocument opened;
  opened.path = path;
  if (const std::optional<OpenedKind> kind = bytesKind(path)) {
    opened.kind = *kind;
    if (!files.readBytes) return fail(kNoPlatform);
    opened.bytes = TRY(files.readBytes(path));
    return opened;
  }
  if (!files.readText) return fail(kNoPlatform);
  const std::string text = TRY(files.readText(path));
  opened.raw = TRY(parseJson(text));
  return opened;
}

}  // namespace

// ---- shared by the operations ------------------------------------------------------------

namespace file_io_detail {

void logFailure(const FileIo& io, const char* prefix, std::string_view error) {
  if (io.ctx.host.console.error) io.ctx.host.console.error(prefix, error);
}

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
  if (jsonNestsDeeperThan(text))
    return fail("JSON nests more than " + std::to_string(kMaxJsonNesting) + " levels deep");
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return fail("the text is not valid JSON");
  return value;
}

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
  if (insideShell(ctx.host)) askClipboard(*this);
}

void onWindowFocus(FileIo& io) {
  if (insideShell(io.ctx.host)) askClipboard(io);
}

// ---- documents ---------------------------------------------------------------------------

void saveQuv(FileIo& io, const Document& doc, const std::optional<std::string>& path,
             const std::string& defaultName, const Json& extras, PathAnswer done, SaveFailed failed) {
  constexpr const char* prefix = "Failed to save file:";
  auto fails = [&io, done, failed](const std::string& target, const std::string& reason) {
    logFailure(io, prefix, reason);
    if (failed) failed(target, reason);
    done(std::nullopt);
  };
  Result<std::string> text = guarded([&] { return documentText(doc, extras); });
  if (!text) return fails(path.value_or(""), text.error());
  auto write = [&io, text = std::move(*text), done, fails](std::optional<std::string> target) {
    if (!target) return done(std::nullopt);
    const Result<> written = writeText(io, *target, text);
    if (!written) return fails(*target, written.error());
    done(target);
  };
  if (path) return write(*path);
  saveOne(io, dialog_filters::document(), defaultName.empty() ? "untitled.quv" : defaultName, prefix,
          std::move(write));
}

void openDocumentFile(FileIo& io, OpenedAnswer done) {
  constexpr const char* prefix = "Failed to load file:";
  openOne(io, dialog_filters::openable(), prefix, [&io, done](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    auto opened = std::make_shared<Result<OpenedDocument>>(fail(kNoPlatform));
    runAside(
        io.ctx.host, io.lifetime, [files = io.ctx.host.files, path = *path, opened] { *opened = readOpened(files, path); },
        [&io, done, opened] {
          if (!*opened) {
            logFailure(io, prefix, opened->error());
            return done(std::nullopt);
          }
          done(std::move(**opened));
        });
  });
}

void openQuvFile(FileIo& io, OpenedAnswer done) {
  constexpr const char* prefix = "Failed to read .quv file:";
  openOne(io, partDocument(), prefix, [&io, done](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
    const Result<std::string> text = readText(io, *path);
    Result<Json> raw = text ? parseJson(*text) : fail(text.error());
    if (!raw) {
      logFailure(io, prefix, raw.error());
      return done(std::nullopt);
    }
    done(OpenedDocument{OpenedKind::Quv, *path, std::move(*raw), {}});
  });
}

std::optional<std::vector<std::uint8_t>> readDroppedFile(FileIo& io, const std::string& path) {
  Result<Json> reply = invoke(io.ctx.host, "read_dropped_file", Json{{"path", path}});
  if (reply && reply->is_binary()) return std::move(reply->get_binary());
  if (reply && reply->is_array()) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(reply->size());
    for (const Json& n : *reply) {
      if (!n.is_number_unsigned() || n.get<unsigned>() > 255) {
        reply = fail("the file's bytes are not numbers 0 to 255");
        break;
      }
      bytes.push_back(static_cast<std::uint8_t>(n.get<unsigned>()));
    }
    if (reply) return bytes;
  } else if (reply) {
    reply = fail("the file's bytes are missing");
  }
  logFailure(io, "Failed to read dropped file:", reply.error());
  return std::nullopt;
}

std::optional<OpenedDocument> openDroppedDocument(FileIo& io, const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes = readDroppedFile(io, path);
  if (!bytes) return std::nullopt;
  Result<Json> raw = parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!raw) {
    logFailure(io, "Failed to parse dropped .quv:", raw.error());
    return std::nullopt;
  }
  return OpenedDocument{OpenedKind::Quv, path, std::move(*raw), {}};
}

void openPaletteFile(FileIo& io, std::function<void(std::optional<PaletteFileText>)> done) {
  constexpr const char* prefix = "Failed to read palette file:";
  openOne(io, dialog_filters::palette(), prefix, [&io, done](std::optional<std::string> path) {
    if (!path) return done(std::nullopt);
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
  return reply.is_string() ? reply.get<std::string>() : std::string();
}

}  // namespace dad
