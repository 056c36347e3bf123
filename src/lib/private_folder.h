#pragma once
// A folder of the user's own: made with mode 0700 where missing, and where it already
// stands, the given permission bits taken away, as long as it is the user's own.

#include <sys/types.h>

#include <filesystem>

#include "editor/core/values/result.h"

namespace dad::host {

// Makes the parents as needed. Refuses what is no folder or belongs to someone else;
// a link is followed, since only its target's owner and mode matter. By default no one
// else may enter; 022 leaves others only unable to change what the folder holds.
Result<> ensurePrivateFolder(const std::filesystem::path& folder, mode_t closedBits = 077);

}  // namespace dad::host
