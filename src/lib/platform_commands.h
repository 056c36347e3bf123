#pragma once
// The commands that reach the desktop beyond files: the clipboard, the desktop's
// registered handlers (for the MCP extension file and the code editors' install
// links), the screen colour and the hand cursor. The host has no Qt: the window
// attaches the hooks that need it at start; until then (and in batch mode) the
// clipboard holds no image and nothing can be opened.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "editor/core/native_command.h"
#include "editor/core/values/result.h"

namespace dad::host {

struct PlatformHooks {
  // An image read from the system clipboard succeeds.
  std::function<bool()> clipboardHasImage;
  // Starts the desktop's registered handler for a file path or URL, handed over as one
  // argument that no command interpreter parses; does not wait for it.
  std::function<Result<>(const std::string& target)> openWithHandler;
};

// The hooks the window attached; called on the GUI thread, where inline commands run.
struct PlatformState {
  std::mutex lock;
  PlatformHooks hooks;
};

// Empty hooks detach (the window is closing).
void attachPlatform(PlatformState& state, PlatformHooks hooks);
PlatformHooks attachedHooks(PlatformState& state);

// What the clipboard's file reference is: {"kind":"none"}, {"kind":"nonImage"} or
// {"kind":"image","path":...}.
struct ClipboardFileStatus {
  enum class Kind { None, NonImage, Image };
  Kind kind = Kind::None;
  std::string path;  // absolute, for Image
};
Json toJson(const ClipboardFileStatus& status);

inline constexpr const char* kMcpbFile = "dadoderov.mcpb";

// Where the extension file is found and where its copy goes.
struct McpbPlaces {
  Result<std::filesystem::path> resourceFolder;
  Result<std::filesystem::path> tempFolder;
};
// The executable's folder and the system's temporary folder.
McpbPlaces systemMcpbPlaces();

// Only the code editors' install links: "vscode:", "vscode-insiders:", "cursor://",
// letter case included. Anything else could name a handler that runs commands.
bool isAllowedDeeplink(std::string_view url);

CommandReply clipboardHasImage(const PlatformHooks& hooks);
CommandReply clipboardFileStatus();
// Copies the extension file to the temporary folder, replacing an earlier copy, opens
// the copy with its handler and answers the copy's path.
CommandReply installMcpb(const McpbPlaces& places, const PlatformHooks& hooks);
// "scheme not allowed: <url>" for any link but the allowed ones.
CommandReply openDeeplink(const PlatformHooks& hooks, const std::string& url);
CommandReply sampleScreenColor();
CommandReply setHandCursor();

}  // namespace dad::host
