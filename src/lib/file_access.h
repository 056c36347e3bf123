#pragma once
// The shell's file access for the editor window, over the platform's files: reads of
// regular files up to a limit, and every write through the one safe writer, so a save
// that is cut short leaves the old file whole.

#include <cstdint>

#include "editor/host/host_services.h"
#include "src/lib/fs_scope.h"

namespace dad::host {

// Far above any document, picture or PSD the editor takes on; a larger file is refused
// rather than read.
inline constexpr std::uintmax_t kShellReadLimit = std::uintmax_t{1} << 30;

FileAccess hostFileAccess();
// The same, refusing every path outside the scope: the window's own file access.
FileAccess scopedFileAccess(const FsScope& scope);

}  // namespace dad::host
