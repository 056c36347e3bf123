/*
 * Checks the commands that reach out to the desktop: opening a link, installing the bundled
 * extension, and asking about the clipboard, cursor and screen color. The desktop is replaced by
 * hooks, so a test can see what would have been opened or make the opening fail. Most checks pass
 * the hooks straight to the function; the last test calls the same commands by name through the
 * app's table, where the attached hooks decide the answer.
 */
#include "src/lib/platform_commands.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/core/command_reply.h"
#include "src/batch/batch_table.h"
#include "src/lib/command_table.h"

namespace dad::host {
namespace {

namespace fs = std::filesystem;

// Records what would have been handed to the desktop's handler; nothing launches.
struct RecordingOpener {
  std::vector<std::string> opened;
  std::string failure;  // non-empty: the handler cannot be started

  // The hook captures this, so the opener must outlive the hooks it hands out. The failure is read
  // at each call, so a test can set it later; the other hooks keep their defaults.
  PlatformHooks hooks() {
    PlatformHooks h;
    h.openWithHandler = [this](const std::string& target) -> Result<> {
      // A failed start records nothing, so opened lists only the targets that were accepted.
      if (!failure.empty()) return fail(failure);
      opened.push_back(target);
      return {};
    };
    return h;
  }
};

// A file that cannot be opened reads as empty text rather than failing.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on file before the
// next line reads or copies it.
void writeAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

TEST(OpenDeeplink, OnlyTheEditorsPrefixesReachTheHandlerWhole) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The match is on the exact start of the text: case counts, and a leading space is enough to
  // refuse a good link. What follows the prefix is not judged, and it reaches the handler
  // unchanged, percent signs included.
  const Case cases[] = {
      {"cursor://x/mcp/install?name=a&config=b", true},
      {"vscode:mcp/install?%7B%22name%22%3A%22a%22%7D", true},
      {"vscode-insiders:mcp/install?x", true},
      {"VSCODE:mcp/install", false},
      {"Cursor://x", false},
      {"cursor:x", false},  // the Cursor prefix includes "//"
      {"https://example.com/guide", false},
      {"file:///usr/bin/xterm", false},
      {" vscode:mcp/install", false},
      {"", false},
  };
  for (const auto& c : cases) {
    RecordingOpener opener;
    auto reply = openDeeplink(opener.hooks(), c.url);
    if (c.allowed) {
      EXPECT_TRUE(reply.ok) << c.url << ": " << reply.error;
      EXPECT_TRUE(reply.value.is_null());
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(reply.error, std::string("scheme not allowed: ") + c.url);
      EXPECT_TRUE(opener.opened.empty()) << c.url;
    }
  }
}

TEST(OpenDeeplink, PassesOnTheHandlersFailure) {
  RecordingOpener opener;
  opener.failure = "execve: No such file or directory";
  EXPECT_EQ(openDeeplink(opener.hooks(), "vscode:mcp/install").error, opener.failure);
  // Without a window there is no handler to start, and the refusal comes first.
  EXPECT_FALSE(openDeeplink({}, "vscode:mcp/install").ok);
  EXPECT_EQ(openDeeplink({}, "https://x").error, "scheme not allowed: https://x");
}

// The program's folder and a temporary folder of the test's own.
struct McpbFolders {
  // The process id keeps test programs running at the same time apart. The two folders below are
  // built from root, so root must stay declared first.
  fs::path root = fs::temp_directory_path() / ("dad-mcpb-" + std::to_string(::getpid()));
  fs::path program = root / "bin";
  fs::path temp = root / "tmp";
  McpbFolders() {
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(root);
    fs::create_directories(program);
    fs::create_directories(temp);
  }
  ~McpbFolders() {
    // The form with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  McpbPlaces places() const { return {program, temp}; }
};

TEST(InstallMcpb, CopiesTheBundleToTheTemporaryFolderAndOpensTheCopy) {
  McpbFolders f;
  RecordingOpener opener;
  writeAll(f.program / "dadoderov.mcpb", "first");
  auto first = installMcpb(f.places(), opener.hooks());
  ASSERT_TRUE(first.ok) << first.error;
  const std::string copy = (f.temp / "dadoderov.mcpb").string();
  EXPECT_EQ(first.value, copy);
  EXPECT_EQ(readAll(copy), "first");

  // Again: the same path opened twice, the second copy replacing the first.
  writeAll(f.program / "dadoderov.mcpb", "second, longer");
  auto second = installMcpb(f.places(), opener.hooks());
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(second.value, copy);
  EXPECT_EQ(readAll(copy), "second, longer");
  EXPECT_EQ(opener.opened, (std::vector<std::string>{copy, copy}));
}

TEST(InstallMcpb, FailsWithTheStepsMessage) {
  McpbFolders f;
  RecordingOpener opener;
  const fs::path bundled = f.program / "dadoderov.mcpb";
  // Nothing has been written to the program folder yet, so the install stops at its first step and
  // names the full path it looked for.
  EXPECT_EQ(installMcpb(f.places(), opener.hooks()).error, "bundled extension not found at " + bundled.string());

  // The program folder is itself a result, and a failed lookup passes its message on as it stands.
  EXPECT_EQ(installMcpb({fail("no folder"), f.temp}, opener.hooks()).error, "no folder");

  writeAll(bundled, "x");
  // A missing temporary folder is not made on the way; the copy fails. That wording is left open,
  // so only its presence is checked.
  auto noTemp = installMcpb({f.program, f.temp / "missing"}, opener.hooks());
  EXPECT_FALSE(noTemp.ok);
  EXPECT_FALSE(noTemp.error.empty());

  opener.failure = "could not start the handler";
  EXPECT_EQ(installMcpb(f.places(), opener.hooks()).error, opener.failure);
  // Covers all four attempts: a failure at an earlier step must not reach the handler.
  EXPECT_TRUE(opener.opened.empty());
}

TEST(ClipboardFileStatus, HasThreeFormsAndAnswersNoneHere) {
  using K = ClipboardFileStatus::Kind;
  // The path appears only in the image form; the other two carry the kind alone.
  EXPECT_EQ(toJson({K::None, {}}).dump(), R"({"kind":"none"})");
  EXPECT_EQ(toJson({K::NonImage, {}}).dump(), R"({"kind":"nonImage"})");
  EXPECT_EQ(toJson({K::Image, "/a/b.png"}).dump(), R"({"kind":"image","path":"/a/b.png"})");
  EXPECT_EQ(clipboardFileStatus().value.dump(), R"({"kind":"none"})");
}

// Through the table, as the window calls them: before a window attaches, with its hooks,
// and after it detaches.
TEST(PlatformRows, AnswerThroughTheAttachedHooks) {
  // These rows serve to generate the context; the app gets a table of its own, built the same way.
  CommandRows rows = commandTable(batchCommands(std::nullopt));
  AppState app(false, generateAppContext(rows), commandTable(batchCommands(std::nullopt)));
  auto call = [&](const char* name, Json args = Json::object()) { return invokeCommandNow(app, name, args); };

  // With no hooks attached, the clipboard question answers a plain false, while opening a link is
  // a failure.
  EXPECT_EQ(call("clipboard_has_image").value, false);
  EXPECT_FALSE(call("open_deeplink", {{"url", "vscode:x"}}).ok);

  RecordingOpener opener;
  PlatformHooks hooks = opener.hooks();
  hooks.clipboardHasImage = [] { return true; };
  attachPlatform(app.platform, hooks);
  EXPECT_EQ(call("clipboard_has_image").value, true);
  EXPECT_TRUE(call("open_deeplink", {{"url", "vscode:x"}}).ok);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"vscode:x"});
  // A missing argument is reported with both the argument and the command named.
  EXPECT_EQ(call("open_deeplink").error, "invalid args `url` for command `open_deeplink`: command open_deeplink missing required key url");

  // Attaching empty hooks is how a window detaches: the answer drops back to false although the
  // earlier hook said true.
  attachPlatform(app.platform, {});
  EXPECT_EQ(call("clipboard_has_image").value, false);

  EXPECT_EQ(call("clipboard_file_status").value, (Json{{"kind", "none"}}));
  // Setting the cursor succeeds with null even with no hooks, whereas sampling a color below is an
  // error.
  EXPECT_TRUE(call("set_hand_cursor").ok);
  EXPECT_TRUE(call("set_hand_cursor").value.is_null());
  EXPECT_EQ(call("sample_screen_color").error, "unsupported platform");
}

}  // namespace
}  // namespace dad::host
