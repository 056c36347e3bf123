#pragma once
// The six file commands: file access outside the shell's own scope, each under its own
// checks. Every path is checked before any file is touched; a refusal is a short text,
// a file-system failure the platform's words for it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor/core/native_command.h"
#include "src/lib/fs_scope.h"
#include "src/lib/managed_states.h"

namespace dad::host {

// The document paths from the command line, once: the list is left empty.
CommandReply takePendingOpenFiles(PendingOpen& pending);
// The bytes of a dropped or opened document (as large as File > Open reads) or image
// (64 MiB at most).
CommandReply readDroppedFile(const std::string& path);
// Writes text next to a file the scope allows; answers the written path.
CommandReply writeBeside(const FsScope& scope, const std::string& anchor,
                         const std::string& name, const std::string& text);
// Every readable VEVURORU.md from the anchor's folder up to HOME (or the root), nearest
// first, as {path, text}.
CommandReply findStyleFiles(const std::string& anchor);
// A document's text; the file is then admitted to the scope so that saving it works.
CommandReply agentReadQuv(FsScope& scope, const std::string& path);
// The same checks and admission, reading nothing: for a document a tab already shows.
CommandReply agentCheckQuv(FsScope& scope, const std::string& path);
// The extensions an export file may end in, each that some export kind writes; a
// document, a hidden file or anything else is never a target.
inline constexpr std::array<std::string_view, 6> kExportExtensions = {"png", "gif", "json", "psd", "tres", "tsx"};

// Writes an export file below the folder of a document the scope allows; answers the
// written path. Documents, hidden names and other extensions are refused.
CommandReply agentWriteFile(const FsScope& scope, const std::string& docPath, const std::string& rel,
                            std::span<const std::uint8_t> bytes);

}  // namespace dad::host
