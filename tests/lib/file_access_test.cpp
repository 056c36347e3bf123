#include "src/lib/file_access.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;

TEST(FileAccess, ReadsAndWritesWholeFilesWithThePlatformsWords) {
  TempFolder temp;
  const FileAccess files = hostFileAccess();
  const std::string folder = (temp.path() / "out" / "sheets").string();
  ASSERT_TRUE(files.makeFolders(folder));
  ASSERT_TRUE(files.makeFolders(folder));  // already there
  const std::string png = folder + "/a.png";
  const std::vector<std::uint8_t> bytes = {0, 255, 10};
  ASSERT_TRUE(files.writeBytes(png, bytes));
  EXPECT_EQ(*files.readBytes(png), bytes);
  ASSERT_TRUE(files.writeText(png, "replaced"));
  EXPECT_EQ(*files.readText(png), "replaced");

  EXPECT_EQ(files.readText((temp.path() / "none.quv").string()).error(), "No such file or directory");
  EXPECT_EQ(files.readBytes(folder).error(), "Is a directory");
  EXPECT_EQ(files.writeText(folder, "x").error(), "Is a directory");
  EXPECT_EQ(files.writeText((temp.path() / "missing" / "a.quv").string(), "x").error(),
            "No such file or directory");
  temp.file("plain", "file");
  EXPECT_FALSE(files.makeFolders((temp.path() / "plain" / "below").string()));
  EXPECT_EQ(readFile(temp.path() / "plain"), "file");
}

}  // namespace
}  // namespace dad::host
