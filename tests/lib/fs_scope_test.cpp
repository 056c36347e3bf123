/*
 * Checks which paths an FsScope allows, using real folders and symbolic links under the system's
 * temporary folder. Scopes are filled through the constructor, admitFile or admitFolder, and then
 * asked about paths that reach inside or outside by "..", by a link or by a similar name.
 */
#include "src/lib/fs_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace dad::host {
namespace {
namespace fs = std::filesystem;

TEST(FsScope, JudgesAPathWhereItReallyLands) {
  // The process id keeps test processes running at the same time apart; remove_all clears what an
  // earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("dad-scope-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "settings" / "sub");
  fs::create_directories(dir / "outside" / "deep");
  fs::create_directory_symlink(dir / "outside" / "deep", dir / "settings" / "link");
  std::ofstream(dir / "outside" / "picked.png") << "x";

  FsScope scope({dir / "settings"});
  EXPECT_TRUE(scope.allows(dir / "settings"));
  EXPECT_TRUE(scope.allows(dir / "settings" / "sub" / "new.json"));  // need not exist
  EXPECT_TRUE(scope.allows(dir / "settings" / "sub" / ".." / "x.json"));
  // Cutting "link/.." out as text would give settings/x.json, which is allowed. On disk the link
  // leads to outside/deep, whose parent is outside.
  EXPECT_FALSE(scope.allows(dir / "settings" / "link" / ".." / "x.json"));  // lands in outside/
  EXPECT_FALSE(scope.allows(dir / "settings" / ".." / "outside" / "picked.png"));
  // Shares the leading text "settings" but is another folder, so a plain string prefix test would
  // wrongly allow it.
  EXPECT_FALSE(scope.allows(dir / "settingsx" / "a"));

  scope.admitFile(dir / "outside" / "picked.png");
  // The admitted file is recognised under another spelling, while its neighbour other.png stays
  // refused.
  EXPECT_TRUE(scope.allows(dir / "outside" / "deep" / ".." / "picked.png"));
  EXPECT_FALSE(scope.allows(dir / "outside" / "other.png"));
  fs::remove_all(dir);
}

// A folder picked in a dialog admits what lies beneath it, judged where it really lands.
TEST(FsScope, APickedFolderAdmitsWritesBeneathItOnly) {
  const fs::path dir = fs::temp_directory_path() / ("dad-scope-folder-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "frames");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "frames" / "out");

  FsScope scope;
  // A scope built without folders allows nothing until something is admitted.
  EXPECT_FALSE(scope.allows(dir / "frames" / "walk_0.png"));
  scope.admitFolder(dir / "frames");
  EXPECT_TRUE(scope.allows(dir / "frames" / "walk_0.png"));
  EXPECT_TRUE(scope.allows(dir / "frames" / "sub" / "walk_1.png"));  // need not exist
  EXPECT_FALSE(scope.allows(dir / "frames" / "out" / "walk_0.png"));   // a link out of it
  EXPECT_FALSE(scope.allows(dir / "frames" / ".." / "walk_0.png"));
  EXPECT_FALSE(scope.allows(dir / "framesx" / "walk_0.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace dad::host
