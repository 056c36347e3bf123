// Dropped paths and the command line's paths: what opens, what is imported, and the
// one-time hand-over from the host.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/state/files/file_drop.h"

namespace dad {
namespace {

// Both separators end a folder name, so the dot in /a.b/c belongs to a folder and gives no
// extension. A name that only starts with a dot, .quv, and one that ends with a dot also give
// none. Otherwise the result is in lower case, so Sprite.PNG gives png.
TEST(FileExtension, LastSegmentAfterItsLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Art\\Sprite.PNG", "png"}, {"C:\\Art\\.quv", ""},        {"/a.b/c", ""},
      {"/x/walk.v2.fenru", "fenru"},  {"relative.Quv", "quv"},      {"/x/trailing.", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(fileExtension(path), ext) << path;
}

TEST(DroppedPaths, DocumentsInOneCallThenTheFirstImage) {
  std::vector<std::string> log;
  // Documents keep their order in the drop and go ahead of the image, even though b.png lies
  // between them. notes.txt and the second picture, d.jpg, reach neither callback.
  handleDroppedPaths({"/d/a.quv", "/d/b.png", "/d/notes.txt", "/d/c.fenru", "/d/d.jpg"},
                     {[&](const std::vector<std::string>& docs) {
                        std::string line = "open";
                        for (const auto& d : docs) line += " " + d;
                        log.push_back(line);
                      },
                      [&](const std::string& image) { log.push_back("import " + image); }});
  EXPECT_EQ(log, (std::vector<std::string>{"open /d/a.quv /d/c.fenru", "import /d/b.png"}));
  log.clear();
  handleDroppedPaths({"/d/x.txt"}, {[&](const auto&) { log.push_back("open"); }, [&](const auto&) { log.push_back("import"); }});
  EXPECT_TRUE(log.empty());
}

TEST(OpenWithFiles, TakesTheHostsListOnceInsideTheShell) {
  std::vector<std::string> commands, errors;
  std::vector<std::vector<std::string>> received;
  HostServices host;
  Json answer = Json::array({"/a/one.quv", "/a/two.quv"});
  // The lambda holds answer by reference, so assigning a new list to it below changes the next
  // reply without replacing invoke.
  host.invoke = [&](std::string_view name, const Json&) {
    commands.emplace_back(name);
    return CommandReply::success(answer);
  };
  host.console.error = [&](std::string_view prefix, std::string_view error) {
    errors.push_back(std::string(prefix) + " " + std::string(error));
  };
  const auto onFiles = [&](std::vector<std::string> paths) { received.push_back(std::move(paths)); };
  takeOpenWithFiles(host, onFiles);
  EXPECT_EQ(commands, (std::vector<std::string>{"take_pending_open_files"}));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::vector<std::string>{"/a/one.quv", "/a/two.quv"}));
  answer = Json::array();
  takeOpenWithFiles(host, onFiles);
  EXPECT_EQ(received.size(), 1u);  // an empty list opens nothing
  host.invoke = [](std::string_view, const Json&) { return CommandReply::failure("boom"); };
  takeOpenWithFiles(host, onFiles);
  // The single entry also shows that the two calls before it logged nothing.
  EXPECT_EQ(errors, (std::vector<std::string>{"Failed to receive open-with files: boom"}));
  HostServices outside;
  takeOpenWithFiles(outside, onFiles);  // no shell: nothing, no crash
  // Still the one list from the first call: the empty list, the failed command and the host
  // without invoke added none.
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace
}  // namespace dad
