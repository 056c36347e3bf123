#pragma once
// What the editor window asks of the platform, as plain callbacks, so that the file
// flows run in tests without a window: the file dialogs (which answer later, through
// a callback, and never block), file access, the system clipboard's image, the native
// commands and the developer console. With no command invoker the editor runs outside
// the desktop shell.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/lifetime.h"
#include "editor/core/native_command.h"
#include "editor/core/values/result.h"

namespace dad {

struct DialogFilter {
  std::string name;                     // shown by the dialog
  std::vector<std::string> extensions;  // without dots
};

// The chosen path, or nothing when the user cancelled.
using PathAnswer = std::function<void(std::optional<std::string> path)>;
// The chosen paths, none when the user cancelled.
using PathsAnswer = std::function<void(std::vector<std::string> paths)>;

struct FileDialogs {
  // One existing file.
  std::function<void(const std::vector<DialogFilter>& filters, PathAnswer answer)> openFile;
  // Several existing files.
  std::function<void(const std::vector<DialogFilter>& filters, PathsAnswer answer)> openFiles;
  // One folder.
  std::function<void(PathAnswer answer)> openFolder;
  // A file to write; the default is a bare name or a full path.
  std::function<void(const std::vector<DialogFilter>& filters, const std::string& defaultPath,
                     PathAnswer answer)>
      saveFile;
};

// The shell's file access. Writes replace the old file whole or leave it as it was.
struct FileAccess {
  std::function<Result<std::vector<std::uint8_t>>(const std::string& path)> readBytes;
  std::function<Result<std::string>(const std::string& path)> readText;
  // The same text in pieces, in order, for readers that need not hold it whole (optional).
  std::function<Result<>(const std::string& path, const std::function<void(std::string_view)>& piece)> readPieces;
  std::function<Result<>(const std::string& path, std::span<const std::uint8_t> bytes)> writeBytes;
  std::function<Result<>(const std::string& path, std::string_view text)> writeText;
  // The folder and its missing parents.
  std::function<Result<>(const std::string& path)> makeFolders;
  // The text added at the end of a plain file in one write, the file made when missing.
  std::function<Result<>(const std::string& path, std::string_view text)> appendText;
  // A missing file is no error.
  std::function<Result<>(const std::string& path)> removeFile;
};

struct ClipboardImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width x height x 4, straight alpha
};

// The system clipboard inside the shell, the platform's own outside it.
struct SystemClipboard {
  // Nothing when the clipboard holds no image.
  std::function<Result<std::optional<ClipboardImage>>()> readImage;
};

// The developer console: a failure is its fixed prefix ("Failed to save file:") and
// the error's own words.
struct Console {
  std::function<void(std::string_view prefix, std::string_view error)> error;
};

// Writes "prefix error" lines to standard error.
inline Console stderrConsole() {
  return {[](std::string_view prefix, std::string_view error) {
    std::fprintf(stderr, "%.*s %.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                 static_cast<int>(error.size()), error.data());
  }};
}

// Any command, its answer delivered later on the editor's thread.
using InvokeLater =
    std::function<void(std::string_view name, Json args, std::function<void(CommandReply)> done)>;
// A host event's payload, delivered on the editor's thread.
using EventListener = std::function<void(const Json& payload)>;
// Subscribes to the named event; answers the unsubscriber. Throws when it cannot.
using ListenEvent = std::function<std::function<void()>(std::string_view name, EventListener listener)>;
// Runs `work` off the editor's thread, then `then` on it; `then` is dropped once its
// owner or the window is gone. `work` may only touch what it holds.
using RunAside =
    std::function<void(const Lifetime& owner, std::function<void()> work, std::function<void()> then)>;

struct HostServices {
  InvokeCommand invoke;  // empty: outside the desktop shell
  InvokeLater invokeLater;
  ListenEvent listen;
  FileDialogs dialogs;
  FileAccess files;
  SystemClipboard clipboard;
  Console console = stderrConsole();
  // A file the user chose outside a dialog (named on the command line, handed over by
  // open-with, dropped on the window) joins the file scope, as a dialog's pick does, so
  // that saving it back works (optional).
  std::function<void(const std::string& path)> admitPath;
  RunAside runAside;  // empty: both run at once, on the calling thread
};

inline bool insideShell(const HostServices& host) { return static_cast<bool>(host.invoke); }

// The host's runAside; without one both run at once, on the calling thread.
inline void runAside(const HostServices& host, const Lifetime& owner, std::function<void()> work,
                     std::function<void()> then) {
  if (!host.runAside) {
    work();
    return then();
  }
  host.runAside(owner, std::move(work), std::move(then));
}

}  // namespace dad
