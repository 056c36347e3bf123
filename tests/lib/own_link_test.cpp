#include "src/lib/own_link.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "src/lib/file_access.h"
#include "src/lib/fs_scope.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct OwnLink : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("dad-own-link-" + std::to_string(::getpid()));
  fs::path home = dir / "home";
  fs::path settings = home / ".dadoderov" / "settings.json";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(home / ".dadoderov");
    fs::create_directories(home / "dotfiles" / "sub");
    fs::create_directories(dir / "elsewhere");
    std::ofstream(home / "dotfiles" / "settings.json") << R"({"ui.language":"ja"})";
    std::ofstream(dir / "elsewhere" / "settings.json") << "{}";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(OwnLink, OnlyALinkToAPlainFileInsideTheHomeIsFollowed) {
  struct Case {
    const char* what;
    fs::path target;  // empty: a plain file stands at the name
    bool followed;
  };
  const Case cases[] = {
      {"into the dotfiles", home / "dotfiles" / "settings.json", true},
      {"relative, by way of ..", "../dotfiles/sub/../settings.json", true},
      {"out of the home", dir / "elsewhere" / "settings.json", false},
      {"to a folder", home / "dotfiles", false},
      {"to nothing", home / "dotfiles" / "missing.json", false},
      {"no link", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(settings);
    if (c.target.empty()) {
      std::ofstream(settings) << "{}";
    } else {
      fs::create_symlink(c.target, settings);
    }
    const fs::path got = ownLinkTarget(settings, home);
    EXPECT_EQ(got, c.followed ? fs::canonical(home / "dotfiles" / "settings.json") : settings);
  }
}

// With the followed file let in, the settings are read and saved where the link points,
// and the link stays; without, the scope refuses the link's target.
TEST_F(OwnLink, AFollowedLinkIsReadAndWrittenThroughAndStays) {
  fs::create_symlink(home / "dotfiles" / "settings.json", settings);
  FsScope scope({home / ".dadoderov"});
  const FileAccess files = scopedFileAccess(scope);
  EXPECT_FALSE(files.readText(settings.string()));

  const fs::path target = ownLinkTarget(settings, home);
  scope.admitFile(target);
  auto read = files.readText(target.string());
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, R"({"ui.language":"ja"})");
  // As the settings store saves: the folder made sure of, then the file.
  const auto folder = files.makeFolders(target.parent_path().string());
  ASSERT_TRUE(folder) << folder.error();
  ASSERT_TRUE(files.writeText(target.string(), R"({"ui.language":"en"})"));
  EXPECT_TRUE(fs::is_symlink(settings));
  // The folder itself is let in, not what else it holds.
  EXPECT_FALSE(files.writeText((home / "dotfiles" / "other.json").string(), "{}"));
  EXPECT_FALSE(files.makeFolders((home / "dotfiles" / "sub").string()));
  EXPECT_EQ(textOf(settings), R"({"ui.language":"en"})");
}

}  // namespace
}  // namespace dad::host
