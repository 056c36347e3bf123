/*
 * Answers desktop commands through the hooks kept in PlatformState, or with a fixed reply where
 * this platform does nothing. attachedHooks hands out a copy taken under the lock, and the
 * commands work on the hooks passed to them without locking. Inside, errors travel as Result; they
 * become a CommandReply at the outer functions.
 */
#include "src/lib/platform_commands.h"

#include <array>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

// "vscode:" does not cover "vscode-insiders:", whose seventh character is "-", so both are listed.
constexpr std::array<std::string_view, 3> kDeeplinkPrefixes = {"vscode:", "vscode-insiders:", "cursor://"};

// The test turns a missing hook into a failure message; calling an empty std::function would
// throw.
Result<> openWith(const PlatformHooks& hooks, const std::string& target) {
  if (!hooks.openWithHandler) return fail("the desktop's handlers can be opened from the window only");
  return hooks.openWithHandler(target);
}

CommandReply replyOf(const Result<std::string>& r) {
  return r ? CommandReply::success(*r) : CommandReply::failure(r.error());
}

// A folder that could not be resolved ends the work at its TRY, and that folder's own message
// becomes the reply.
Result<std::string> copyAndOpen(const McpbPlaces& places, const PlatformHooks& hooks) {
  const fs::path folder = TRY(places.resourceFolder);
  const fs::path bundled = folder / kMcpbFile;
  std::error_code ec;
  const fs::file_status examined = fs::status(bundled, ec);
  if (ec || !fs::exists(examined)) return fail("bundled extension not found at " + bundled.string());
  const fs::path copy = TRY(places.tempFolder) / kMcpbFile;
  // Without overwrite_existing, a second install would fail on the copy left by the first.
  fs::copy_file(bundled, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail(ec.message());
  // Opened after the copy is complete; the path is answered only if the handler could be started.
  TRY(openWith(hooks, copy.string()));
  return copy.string();
}

}  // namespace

void attachPlatform(PlatformState& state, PlatformHooks hooks) {
  std::lock_guard guard(state.lock);
  state.hooks = std::move(hooks);
}

// A copy taken before the window detaches keeps its old hooks, so fetch the hooks anew for each
// command instead of storing them.
PlatformHooks attachedHooks(PlatformState& state) {
  std::lock_guard guard(state.lock);
  return state.hooks;
}

Json toJson(const ClipboardFileStatus& status) {
  using K = ClipboardFileStatus::Kind;
  switch (status.kind) {
    case K::None: return {{"kind", "none"}};
    case K::NonImage: return {{"kind", "nonImage"}};
    case K::Image: return {{"kind", "image"}, {"path", status.path}};
  }
  // Reached only by a value outside the enumerators; it reads as no file.
  return {{"kind", "none"}};
}

// Each folder is resolved and can fail independently, and the failure is stored in its field, so a
// caller learns of it when it uses that place.
McpbPlaces systemMcpbPlaces() {
  McpbPlaces places;
  std::error_code ec;
  // On Linux this link names the running executable, whatever the current folder or the name it
  // was started by.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    places.resourceFolder = fail("cannot resolve the program's folder: " + ec.message());
  } else {
    places.resourceFolder = exe.parent_path();
  }
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) {
    places.tempFolder = fail("cannot resolve the temporary folder: " + ec.message());
  } else {
    places.tempFolder = temp;
  }
  return places;
}

bool isAllowedDeeplink(std::string_view url) {
  for (std::string_view prefix : kDeeplinkPrefixes)
    if (url.starts_with(prefix)) return true;
  return false;
}

CommandReply clipboardHasImage(const PlatformHooks& hooks) {
  // With no hook attached the answer is a successful false, not a failure.
  return CommandReply::success(hooks.clipboardHasImage ? hooks.clipboardHasImage() : false);
}

// The clipboard's file references are not inspected on this platform.
CommandReply clipboardFileStatus() { return CommandReply::success(toJson({})); }

CommandReply installMcpb(const McpbPlaces& places, const PlatformHooks& hooks) {
  return replyOf(copyAndOpen(places, hooks));
}

CommandReply openDeeplink(const PlatformHooks& hooks, const std::string& url) {
  // The check stands before openWith so that a refused link does not reach the desktop's handler.
  if (!isAllowedDeeplink(url)) return CommandReply::failure("scheme not allowed: " + url);
  auto opened = openWith(hooks, url);
  return opened ? CommandReply::success() : CommandReply::failure(opened.error());
}

CommandReply sampleScreenColor() { return CommandReply::failure("unsupported platform"); }

// Panning shows no other cursor on this platform.
CommandReply setHandCursor() { return CommandReply::success(); }

}  // namespace dad::host
