#pragma once
// Names a batch run takes from its input paths. The paths are texts the host gave (its
// canonical form, on Windows "\\?\C:\..."), so they are split at "/" and "\" alike.

#include <string>

namespace dad {

// The last component without its final extension: "/w/hero.final.quv" -> "hero.final".
std::string batchTitle(const std::string& path);
// The folder holding the file, keeping the separator when that folder is the root of a
// drive or share: "/w/a.quv" -> "/w", "/a.quv" -> "/", "C:\a.quv" -> "C:\".
std::string inputFolder(const std::string& path);

}  // namespace dad
