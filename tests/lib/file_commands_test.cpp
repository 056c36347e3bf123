/*
 * Checks the commands that read and write files for the window and for agents, along with the path
 * rules they build on. Each test makes a temporary folder, calls the command directly and compares
 * the reply's value or exact error text, then often checks the disk and the FsScope, because a
 * refusal must neither write nor admit anything. The scope is the state the commands share: some
 * calls admit a file to it, and the writing ones only work for paths it allows. Tests that search
 * upwards also set HOME, since that is where the search stops.
 */
#include "src/lib/file_commands.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/export/export_kinds.h"
#include "src/lib/path_rules.h"

namespace dad::host {
namespace file_commands_test {
namespace fs = std::filesystem;

// Owns one folder and removes it with its contents at the end. Do not copy an object, since the
// copy's destructor would remove the folder while the first still uses it.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    // The process id keeps test processes that run side by side apart, and the counter separates
    // folders within one process.
    path_ = fs::temp_directory_path() /
            ("dad-files-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Clears what an earlier process with the same id may have left, as several tests expect an
    // empty folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The form with an error code does not throw on a failed removal, which in a destructor would
    // end the process.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Creates the parent folders and replaces any earlier content. With no bytes it makes an empty
// file, which some tests then grow to size.
void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so an expected empty text would not prove
// that the file exists.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets HOME (or unsets it) for one test and puts the old value back.
class HomeGuard {
 public:
  explicit HomeGuard(const std::optional<std::string>& home) {
    // Copied into a string at once, because the pointer from getenv may no longer hold after
    // setenv.
    if (const char* old = std::getenv("HOME")) old_ = old;
    if (home)
      ::setenv("HOME", home->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  // Runs even when an ASSERT leaves the test early, so the changed HOME does not reach later
  // tests.
  ~HomeGuard() {
    if (old_)
      ::setenv("HOME", old_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  std::optional<std::string> old_;
};

std::vector<std::uint8_t> asBytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> bytesOf(const nlohmann::ordered_json& v) {
  // get_binary throws if the value is not binary. Its result also carries a subtype, which the
  // reference to the plain vector leaves out.
  const std::vector<std::uint8_t>& b = v.get_binary();
  return b;
}

// --- path rules -------------------------------------------------------------------

TEST(PathRules, PlainFileNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  // One letter before a colon reads as a drive, so a:b and c: are refused while ab:c is plain. Two
  // dots alone are refused, but ..a is an ordinary name.
  const Case cases[] = {
      {"sheet.json", true}, {"a b.tres", true},  {"..a", true},      {"ab:c", true},
      {"", false},          {".", false},        {"..", false},      {"a/b.json", false},
      {"a\\b.json", false}, {"/x.json", false},  {"C:x.json", false}, {"c:", false},      {"a:b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name;
}

TEST(PathRules, RelativeSegments) {
  using Segs = std::optional<std::vector<std::string>>;
  struct Case {
    std::string rel;
    Segs segments;
  };
  // Doubled separators, a trailing one and a dot in the middle are dropped, so sheets/./hero.png
  // gives sheets and hero.png. A leading dot, two dots anywhere, a leading separator and a drive
  // letter refuse the whole path, even where the result would stay inside, as with a/../b.png.
  const Case cases[] = {
      {"a.png", Segs{{"a.png"}}},
      {"out/sheets/a.png", Segs{{"out", "sheets", "a.png"}}},
      {"sheets//hero.png", Segs{{"sheets", "hero.png"}}},
      {"sheets/./hero.png", Segs{{"sheets", "hero.png"}}},
      {"out/", Segs{{"out"}}},
      {"./a.png", std::nullopt},
      {".", std::nullopt},
      {"../a.png", std::nullopt},
      {"a/../b.png", std::nullopt},
      {"a/..", std::nullopt},
      {"/a.png", std::nullopt},
      {"C:a.png", std::nullopt},
      {"C:/a.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plainRelativeSegments(c.rel), c.segments) << c.rel;
}

TEST(PathRules, ParentsExtensionsAndEquality) {
  EXPECT_EQ(parentFolder("/a/b/hero.quv"), fs::path("/a/b"));
  EXPECT_EQ(parentFolder("/a/b/"), fs::path("/a"));  // a trailing separator is no segment
  EXPECT_EQ(parentFolder("/a"), fs::path("/"));
  EXPECT_EQ(parentFolder("/"), std::nullopt);
  EXPECT_EQ(extensionOf("/art/hero.FENRU"), "FENRU");
  EXPECT_EQ(extensionOf("/art/README"), "");
  // A dot that starts the name begins a hidden name and not an extension.
  EXPECT_EQ(extensionOf("/art/.hidden"), "");
  EXPECT_EQ(extensionOf("/art/a.tar.gz"), "gz");
  EXPECT_EQ(extensionOf("/art/a."), "");
  // The trailing separator is ignored, so the name before it still counts.
  EXPECT_EQ(extensionOf("/art/x.png/"), "png");
  EXPECT_EQ(extensionOf("/art/.."), "");
  EXPECT_EQ(extensionOf("/art/a.\xFF"), "");  // not text: counts as empty
  // Paths are compared by segment, so doubled or trailing separators and single dots make no
  // difference, but a longer name such as mee does.
  EXPECT_TRUE(samePath("/home/me/", "/home/me"));
  EXPECT_TRUE(samePath("/home//me", "/home/./me"));
  EXPECT_FALSE(samePath("/home/me", "/home/mee"));
  EXPECT_FALSE(samePath("home/me", "/home/me"));
  EXPECT_FALSE(samePath("", "/"));
}

// --- take_pending_open_files ----------------------------------------------------------

TEST(TakePendingOpenFiles, HandsThePathsOverOnce) {
  PendingOpen pending;
  pending.paths = {"/art/a.quv", "/art/b.quv"};
  const CommandReply first = takePendingOpenFiles(pending);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(first.value.dump(), R"(["/art/a.quv","/art/b.quv"])");
  // The first call emptied the list, so the second gives an empty array rather than null or an
  // error.
  const CommandReply second = takePendingOpenFiles(pending);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.value.dump(), "[]");
}

// --- read_dropped_file ----------------------------------------------------------------

TEST(ReadDroppedFile, AcceptsListedExtensionsInAnyCase) {
  TempDir dir;
  // The length is given because a string built from the bare literal would end at the zero byte.
  // Getting all four bytes back shows that the content is not handled as text.
  writeFile(dir.path() / "hero.FENRU", std::string("ab\0c", 4));
  const CommandReply r = readDroppedFile((dir.path() / "hero.FENRU").string());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(r.value.is_binary());
  EXPECT_EQ(bytesOf(r.value), asBytes(std::string("ab\0c", 4)));
}

TEST(ReadDroppedFile, Refusals) {
  TempDir dir;
  // The folder carries an accepted extension, so it gets past that check and is refused for its
  // kind.
  fs::create_directories(dir.path() / "x.png");
  writeFile(dir.path() / "notes.txt", "x");
  writeFile(dir.path() / "README", "x");
  struct Case {
    std::string path;
    std::string error;
  };
  // The text files exist, so their refusal rests on the extension alone, which for README is empty
  // and leaves the message without a name after the colon.
  const Case cases[] = {
      {"art/hero.png", "path must be absolute"},
      {(dir.path() / "notes.txt").string(), "unsupported file type: txt"},
      {(dir.path() / "README").string(), "unsupported file type: "},
      {(dir.path() / "x.png").string(), "not a file"},
      {(dir.path() / "missing.png").string(),
       std::make_error_code(std::errc::no_such_file_or_directory).message()},
  };
  for (const Case& c : cases) {
    const CommandReply r = readDroppedFile(c.path);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
  }
}

TEST(ReadDroppedFile, FollowsLinks) {
  TempDir dir;
  writeFile(dir.path() / "real.bin", "png!");
  // The extension is taken from the link's own name: link.png passes although the file it leads to
  // ends in .bin.
  fs::create_symlink(dir.path() / "real.bin", dir.path() / "link.png");
  const CommandReply r = readDroppedFile((dir.path() / "link.png").string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(bytesOf(r.value), asBytes("png!"));
}

TEST(ReadDroppedFile, ReadsExactly64MiBAndRefusesOneByteMore) {
  TempDir dir;
  const fs::path file = dir.path() / "big.png";
  writeFile(file, "");
  // 67108864 is 64 * 1024 * 1024. Growing an empty file avoids building the content in the test.
  fs::resize_file(file, 67108864);
  const CommandReply atLimit = readDroppedFile(file.string());
  ASSERT_TRUE(atLimit.ok) << atLimit.error;
  EXPECT_EQ(atLimit.value.get_binary().size(), 67108864u);
  fs::resize_file(file, 67108865);
  const CommandReply over = readDroppedFile(file.string());
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.error, "file is too large");
}

// A document takes the limit of File > Open, not the pictures' one.
TEST(ReadDroppedFile, ReadsADocumentLargerThanThePictureLimit) {
  TempDir dir;
  const fs::path file = dir.path() / "big.quv";
  writeFile(file, "");
  fs::resize_file(file, 67108865);
  const CommandReply read = readDroppedFile(file.string());
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value.get_binary().size(), 67108865u);
}

// A NUL byte would cut the path short at the platform, so another file would be read.
TEST(ReadDroppedFile, RefusesAPathHoldingNul) {
  TempDir dir;
  writeFile(dir.path() / "secret", "s");
  // The whole string ends in .png and would pass the extension check, while a C string would stop
  // at the name secret.
  const CommandReply r = readDroppedFile((dir.path() / "secret").string() + std::string(1, '\0') + ".png");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, std::make_error_code(std::errc::invalid_argument).message());
}

// --- write_beside ---------------------------------------------------------------------

TEST(WriteBeside, RefusesBadNamesAndAnchorsWithoutWriting) {
  TempDir dir;
  const std::string anchor = (dir.path() / "sheet.png").string();
  FsScope scope;
  // Admits this one file and not its folder, which is why other.png in the same folder is refused
  // below.
  scope.admitFile(anchor);
  struct Case {
    std::string anchor;
    std::string name;
    std::string error;
  };
  // The root is not admitted either, yet its error speaks of the parent folder, so that check
  // comes before the question to the scope.
  const Case cases[] = {
      {"sheet.png", "sheet.json", "anchor must be an absolute path"},
      {anchor, "a/b.json", "name must be a plain file name"},
      {anchor, "..", "name must be a plain file name"},
      {anchor, "", "name must be a plain file name"},
      {anchor, "C:x.json", "name must be a plain file name"},
      {"/", "sheet.json", "anchor has no parent folder"},
      {(dir.path() / "other.png").string(), "sheet.json",
       "anchor is not an allowed path (pick it with a dialog first)"},
  };
  for (const Case& c : cases) {
    const CommandReply r = writeBeside(scope, c.anchor, c.name, "{}");
    EXPECT_FALSE(r.ok) << c.anchor << " " << c.name;
    EXPECT_EQ(r.error, c.error) << c.anchor << " " << c.name;
  }
  // Neither a file nor the anchor was created, since the anchor itself never existed.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WriteBeside, WritesNextToAnAllowedAnchor) {
  TempDir dir;
  const fs::path anchor = dir.path() / "sheet.png";
  FsScope scope;
  scope.admitFile(anchor);
  // The old content is there to be replaced as a whole: a write that kept its tail would fail the
  // comparison below.
  writeFile(dir.path() / "sheet.json", "old and longer");
  const CommandReply r = writeBeside(scope, anchor.string(), "sheet.json", "{\"é\": 1}");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, (dir.path() / "sheet.json").string());
  EXPECT_EQ(readFile(dir.path() / "sheet.json"), "{\"é\": 1}");
  EXPECT_FALSE(scope.allows(dir.path() / "sheet.json"));  // not admitted by the write
}

TEST(WriteBeside, AnchorInsideAPermittedFolderIsAllowed) {
  TempDir dir;
  // The scope holds a folder this time, so an anchor in it is allowed without being admitted by
  // name and without existing.
  FsScope scope({dir.path()});
  const CommandReply r = writeBeside(scope, (dir.path() / "a.png").string(), "a.tsx", "<x/>");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readFile(dir.path() / "a.tsx"), "<x/>");
}

TEST(WriteBeside, PassesOnThePlatformsWords) {
  TempDir dir;
  // The anchor is admitted but its folder is missing. The command does not create folders, so the
  // platform's error is passed on.
  const fs::path anchor = dir.path() / "gone" / "sheet.png";
  FsScope scope;
  scope.admitFile(anchor);
  const CommandReply r = writeBeside(scope, anchor.string(), "sheet.json", "{}");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// --- find_style_files -----------------------------------------------------------------

class FindStyleFiles : public ::testing::Test {
 protected:
  // <tmp>/Users/me/proj/art/hero.quv with a style file in art, proj, me and Users.
  void SetUp() override {
    users = dir.path() / "Users";
    for (const char* sub : {"me/proj/art", "me/proj", "me", ""}) {
      const fs::path folder = sub[0] ? users / sub : users;
      writeFile(folder / "VEVURORU.md", "# " + folder.filename().string());
    }
    // The document itself is never written, so the search may depend only on the folders in its
    // path.
    anchor = (users / "me/proj/art/hero.quv").string();
  }
  // Keeps the order of the reply, because the tests check that the nearest file comes first.
  std::vector<std::string> foundPaths(const CommandReply& r) {
    std::vector<std::string> paths;
    for (const auto& f : r.value) paths.push_back(f["path"].get<std::string>());
    return paths;
  }
  std::string styleIn(const fs::path& folder) { return (folder / "VEVURORU.md").string(); }

  TempDir dir;
  fs::path users;
  std::string anchor;
};

TEST_F(FindStyleFiles, StopsAtHomeNearestFirst) {
  // HOME is tried with and without a trailing separator. A plain text comparison would miss the
  // second form and walk on into Users.
  for (const std::string& home : {(users / "me").string(), (users / "me").string() + "/"}) {
    HomeGuard guard(home);
    const CommandReply r = findStyleFiles(anchor);
    ASSERT_TRUE(r.ok) << r.error;
    // The home folder itself is still searched and the one above it is not, so three of the four
    // files are found.
    EXPECT_EQ(foundPaths(r), (std::vector<std::string>{styleIn(users / "me/proj/art"),
                                                        styleIn(users / "me/proj"),
                                                        styleIn(users / "me")}));
    // Compares the serialized object, which fixes the order of the keys as well as their values.
    EXPECT_EQ(r.value[0].dump(),
              "{\"path\":\"" + styleIn(users / "me/proj/art") + "\",\"text\":\"# art\"}");
  }
}

TEST_F(FindStyleFiles, WalksToTheRootWithoutHomeOrWhenHomeIsNoAncestor) {
  for (const std::optional<std::string>& home :
       {std::optional<std::string>(), std::optional<std::string>((dir.path() / "else").string())}) {
    HomeGuard guard(home);
    const CommandReply r = findStyleFiles(anchor);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::string> paths = foundPaths(r);
    // The search goes on to the root, and folders above the temporary one may hold such a file
    // too. So only the first four are counted on, and the fourth is the one in Users.
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths[3], styleIn(users));
  }
}

TEST_F(FindStyleFiles, SkipsUnfitFilesSilently) {
  HomeGuard guard((users / "me").string());
  // 262145 is 256 * 1024 + 1, one byte over the limit for a style file.
  writeFile(users / "me/proj/art/VEVURORU.md", std::string(262145, 'a'));
  writeFile(users / "me/proj/VEVURORU.md", "caf\xC3");  // cut-off sequence
  fs::remove(users / "me/VEVURORU.md");
  // A folder with the right name must be passed over like the unfit files.
  fs::create_directory(users / "me/VEVURORU.md");
  const CommandReply r = findStyleFiles(anchor);
  ASSERT_TRUE(r.ok) << r.error;
  // The good file in Users is not found because the search stops at home, so nothing is left and
  // the reply is still a success.
  EXPECT_EQ(r.value.dump(), "[]");
}

TEST_F(FindStyleFiles, ReadsAFileOfExactly256KiB) {
  HomeGuard guard((users / "me").string());
  writeFile(users / "me/proj/art/VEVURORU.md", std::string(262144, 'a'));
  const CommandReply r = findStyleFiles(anchor);
  ASSERT_TRUE(r.ok) << r.error;
  // The file at the limit counts along with the ones in proj and me.
  ASSERT_EQ(r.value.size(), 3u);
  EXPECT_EQ(r.value[0]["text"].get<std::string>().size(), 262144u);
}

TEST(FindStyleFilesAnchor, MustBeAbsolute) {
  const CommandReply r = findStyleFiles("proj/hero.quv");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "anchor must be an absolute path");
}

// --- agent_read_quv -------------------------------------------------------------------

TEST(AgentReadQuv, ReadsTheTextAndAdmitsTheFile) {
  TempDir dir;
  const fs::path doc = dir.path() / "hero.quv";
  writeFile(doc, "{\"name\":\"héros\"}");
  FsScope scope;
  const CommandReply r = agentReadQuv(scope, doc.string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, "{\"name\":\"héros\"}");
  // The scope began empty, so it was the read that admitted the document, and the next check shows
  // that its folder was not admitted with it.
  EXPECT_TRUE(scope.allows(doc));
  EXPECT_FALSE(scope.allows(dir.path() / "other.quv"));
}

TEST(AgentReadQuv, ComparesTheExtensionExactly) {
  TempDir dir;
  const fs::path doc = dir.path() / "hero.QUV";
  writeFile(doc, "{}");
  FsScope scope;
  const CommandReply r = agentReadQuv(scope, doc.string());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "path must be an absolute path to a .quv file");
  EXPECT_FALSE(scope.allows(doc));
  // The same file passes as a dropped file, where letter case does not matter, so the refusal
  // above comes from the agent rule and not from the file.
  EXPECT_TRUE(readDroppedFile(doc.string()).ok);
}

// The check of a document a tab shows refuses as the read does, but for what only the
// text shows.
TEST(AgentReadQuv, FailuresAdmitNothing) {
  TempDir dir;
  writeFile(dir.path() / "bad.quv", "{\"a\":\"\xED\xA0\x80\"}");  // an encoded surrogate
  fs::create_directory(dir.path() / "folder.quv");
  struct Case {
    std::string path;
    std::string error;
    // False marks a case where the check accepts what the read refuses, because only reading the
    // text shows the bad encoding.
    bool checked = true;  // the check refuses it too
  };
  const Case cases[] = {
      {"hero.quv", "path must be an absolute path to a .quv file"},
      {(dir.path() / "hero").string(), "path must be an absolute path to a .quv file"},
      {(dir.path() / "bad.quv").string(), "stream did not contain valid UTF-8", false},
      {(dir.path() / "missing.quv").string(),
       std::make_error_code(std::errc::no_such_file_or_directory).message()},
      {(dir.path() / "folder.quv").string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    // Each case gets a new scope, since a check that succeeds admits the path and would affect the
    // next case.
    FsScope scope;
    const CommandReply r = agentReadQuv(scope, c.path);
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
    // Must stand before the call of agentCheckQuv, which may admit the path in this same scope.
    EXPECT_FALSE(scope.allows(c.path)) << c.path;
    const CommandReply check = agentCheckQuv(scope, c.path);
    EXPECT_EQ(check.ok, !c.checked) << c.path;
    if (c.checked) EXPECT_EQ(check.error, c.error) << c.path;
    // Admission follows the result of the check: bad.quv passes it and is admitted, and the other
    // paths stay outside.
    EXPECT_EQ(scope.allows(c.path), !c.checked) << c.path;
  }
}

// --- agent_write_file -----------------------------------------------------------------

// A scope that admits the documents of the folder, as a dialog or an agent's open does.
FsScope scopeOf(const fs::path& folder) { return FsScope({folder}); }

TEST(AgentWriteFile, CreatesFoldersBesideTheDocument) {
  TempDir dir;
  const FsScope scope = scopeOf(dir.path());
  // The document is not on disk. It only has to be allowed by the scope and to name the folder
  // that the export paths start from.
  const std::string doc = (dir.path() / "hero.quv").string();
  const CommandReply r = agentWriteFile(scope, doc, "out/sheets/a.png", asBytes("PNG"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, (dir.path() / "out/sheets/a.png").string());
  EXPECT_EQ(readFile(dir.path() / "out/sheets/a.png"), "PNG");
  // The doubled separator is dropped and an empty export still makes a file. This call also
  // creates a second folder, directly beside the document.
  const CommandReply again = agentWriteFile(scope, doc, "sheets//b.png", asBytes(""));
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "sheets/b.png"));
}

TEST(AgentWriteFile, ChecksTheTargetFirstThenTheDocumentAndWritesNothing) {
  TempDir dir;
  const FsScope scope = scopeOf(dir.path());
  const std::string doc = (dir.path() / "sub" / "hero.quv").string();
  const std::string plain =
      "target path must be plain relative segments (no absolute paths, '.', or '..')";
  const std::string docText = "doc_path must be an absolute path to a .quv file";
  struct Case {
    std::string doc;
    std::string rel;
    std::string error;
  };
  // Pairs with two faults show the order of the checks: hero.txt with an empty target reports the
  // target, and /a\b.png reports the backslash before the leading separator.
  const Case cases[] = {
      {doc, "", "target path must be non-empty"},
      {"hero.txt", "", "target path must be non-empty"},
      {doc, "a\\b.png", "target path must use '/' separators (no backslashes)"},
      {doc, "/a\\b.png", "target path must use '/' separators (no backslashes)"},
      {doc, "../a.png", plain},
      {doc, "./a.png", plain},
      {doc, "a/../b.png", plain},
      {doc, "/a.png", plain},
      {doc, "C:a.png", plain},
      {"hero.txt", "../a.png", plain},
      {"hero.quv", "a.png", docText},
      {(dir.path() / "hero.QUV").string(), "a.png", docText},
      {(dir.path() / "hero").string(), "a.png", docText},
  };
  for (const Case& c : cases) {
    const CommandReply r = agentWriteFile(scope, c.doc, c.rel, asBytes("x"));
    EXPECT_FALSE(r.ok) << c.doc << " " << c.rel;
    EXPECT_EQ(r.error, c.error) << c.doc << " " << c.rel;
  }
  // The document's folder sub was never made, so an empty folder also shows that no call created
  // it on the way.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(AgentWriteFile, RefusesControlCharactersInAnyName) {
  TempDir dir;
  const FsScope scope = scopeOf(dir.path());
  const std::string doc = (dir.path() / "hero.quv").string();
  // The first length counts the zero byte: a.png is five characters, then come the zero, the
  // separator and x, which makes 8. The second name has its control character in a folder, so
  // every segment has to be checked.
  for (const std::string& rel : {std::string("a.png\0/x", 8), std::string("out\n/a.png"), std::string("a\x7f.png")}) {
    const CommandReply r = agentWriteFile(scope, doc, rel, asBytes("x"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "file and folder names must not contain control characters (U+0000 to U+001F, U+007F)");
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The write replaces the name: a link there to the document leaves the document alone.
TEST(AgentWriteFile, ALinkAtTheTargetDoesNotCarryTheWrite) {
  TempDir dir;
  const fs::path doc = dir.path() / "hero.quv";
  writeFile(doc, "{\"doc\":1}");
  fs::create_symlink(doc, dir.path() / "hero.png");
  const CommandReply r = agentWriteFile(scopeOf(dir.path()), doc.string(), "hero.png", asBytes("PNG"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(readFile(doc), "{\"doc\":1}");
  EXPECT_EQ(readFile(dir.path() / "hero.png"), "PNG");
  // The link is gone and a file of its own stands in its place, so the document no longer shares
  // the name.
  EXPECT_FALSE(fs::is_symlink(dir.path() / "hero.png"));
}

// An export never lands on a document, a hidden name or a file of another kind, in any
// letter case; what was there is left as it was.
TEST(AgentWriteFile, NeverReplacesDocumentsOrHiddenFiles) {
  TempDir dir;
  const FsScope scope = scopeOf(dir.path());
  const fs::path doc = dir.path() / "hero.quv";
  writeFile(doc, "{\"doc\":1}");
  writeFile(dir.path() / ".envrc", "export A=1");
  const std::string document = ": an export never replaces a document";
  const std::string hidden = ": exports never write hidden files or folders";
  const std::string kind = ": an export file ends in .png, .gif, .json, .psd, .tres or .tsx";
  // The document names are refused by their extension whether or not such a file exists, as
  // other.QUV shows. The hidden rule covers folders as well as files, and sub/.hidden.png falls
  // under it despite its allowed ending.
  const std::pair<std::string, std::string> cases[] = {
      {"hero.quv", document},      {"other.QUV", document},    {"sub/old.fenru", document},
      {".envrc", hidden},          {".git/config.json", hidden}, {"sub/.hidden.png", hidden},
      {"notes.txt", kind},         {"run.sh", kind},           {"hero", kind},
  };
  for (const auto& [rel, why] : cases) {
    const CommandReply r = agentWriteFile(scope, doc.string(), rel, asBytes("GIF89a"));
    EXPECT_FALSE(r.ok) << rel;
    EXPECT_EQ(r.error, "refused " + rel + why);
  }
  EXPECT_EQ(readFile(doc), "{\"doc\":1}");
  EXPECT_EQ(readFile(dir.path() / ".envrc"), "export A=1");
  // The refusal must come before any parent folder is made, so neither sub nor .git may appear.
  EXPECT_FALSE(fs::exists(dir.path() / "sub"));
  EXPECT_FALSE(fs::exists(dir.path() / ".git"));
}

std::string upperCase(std::string text) {
  // toupper is undefined for negative values other than EOF, so each char is turned into an
  // unsigned one first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The extensions allowed are those the export kinds write, no more and no fewer: every
// file of every kind lands, in any letter case.
TEST(AgentWriteFile, TakesEveryFileTheExportKindsWrite) {
  TempDir dir;
  const FsScope scope = scopeOf(dir.path());
  const std::string doc = (dir.path() / "hero.quv").string();
  std::set<std::string_view> written;
  for (const ExportKind& kind : exportKinds()) {
    EXPECT_FALSE(kind.extensions.empty()) << kind.name;
    for (const std::string_view ext : kind.extensions) {
      written.insert(ext);
      const std::string name(kind.name);
      // The suffix keeps the two names different where the file system ignores letter case, so
      // both writes create a new file.
      for (const std::string& rel : {name + "." + std::string(ext), name + "_upper." + upperCase(std::string(ext))}) {
        const CommandReply r = agentWriteFile(scope, doc, rel, asBytes("x"));
        EXPECT_TRUE(r.ok) << rel << ": " << r.error;
      }
    }
  }
  // The loop shows that each extension the kinds write is accepted. This comparison also fails if
  // the list allows one that no kind writes, so a new kind and the list must change together.
  EXPECT_EQ(written, std::set<std::string_view>(kExportExtensions.begin(), kExportExtensions.end()));
}

// The document's folder swapped for a link after it was opened: the export is refused
// as a save would be, and nothing lands where the link points.
TEST(AgentWriteFile, RefusesADocumentFolderSwappedForALink) {
  TempDir dir;
  fs::create_directories(dir.path() / "art");
  fs::create_directories(dir.path() / "elsewhere");
  const fs::path doc = dir.path() / "art" / "hero.quv";
  writeFile(doc, "{}");
  FsScope scope;
  scope.admitFile(doc);
  // Shows that the export works before the swap, so the later refusal can only come from the
  // changed folder.
  ASSERT_TRUE(agentWriteFile(scope, doc.string(), "a.png", asBytes("PNG")).ok);
  fs::rename(dir.path() / "art", dir.path() / "art-old");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "art");
  // The document exists behind the link too, so the refusal cannot come from a missing file.
  writeFile(dir.path() / "elsewhere" / "hero.quv", "{}");
  const CommandReply r = agentWriteFile(scope, doc.string(), "b.png", asBytes("PNG"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "path is outside the allowed scope: " + doc.string());
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere" / "b.png"));
}

// --- what the readers will open ---------------------------------------------------

// Files that are not files answer at once: a FIFO without a writer, a device that never
// ends, a folder, a socket.
TEST(FileReaders, OpenOnlyRegularFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.quv").c_str(), 0644), 0);
  // The link leads to a device that never reports an end, so a reader that trusted the name would
  // not finish.
  fs::create_symlink("/dev/zero", dir.path() / "zero.quv");
  fs::create_directory(dir.path() / "folder.quv");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir.path() / "socket.quv").string();
  // The address has a short fixed array for the path. The strict comparison leaves room for the
  // closing zero, which the zeroed struct already holds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding is what creates the socket's entry in the folder, so the socket is closed only after
  // the reads.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  FsScope scope;
  for (const std::string name : {"fifo.quv", "zero.quv", "socket.quv"}) {
    const std::string path = (dir.path() / name).string();
    EXPECT_EQ(readDroppedFile(path).error, "not a file") << name;
    EXPECT_EQ(agentReadQuv(scope, path).error, "not a file") << name;
    EXPECT_FALSE(scope.allows(path)) << name;
  }
  EXPECT_EQ(readDroppedFile((dir.path() / "folder.quv").string()).error, "not a file");
  // The two commands word a folder differently: the agent's read passes on the platform's text,
  // while the dropped file gives the general refusal.
  EXPECT_EQ(agentReadQuv(scope, (dir.path() / "folder.quv").string()).error, "Is a directory");
  ::close(sock);

  // With home set to this folder the search looks here alone, so the pipe is the only candidate
  // and the reply is an empty list.
  HomeGuard guard(dir.path().string());
  ASSERT_EQ(::mkfifo((dir.path() / "VEVURORU.md").c_str(), 0644), 0);
  const CommandReply styles = findStyleFiles((dir.path() / "hero.quv").string());
  ASSERT_TRUE(styles.ok);
  EXPECT_EQ(styles.value.dump(), "[]");
}

// A document over 256 MiB is refused before it is read (the boundary itself is the
// shared reader's, tested with the dropped file's 64 MiB).
TEST(AgentReadQuv, RefusesADocumentOverTheLimitUnread) {
  TempDir dir;
  const fs::path doc = dir.path() / "huge.quv";
  writeFile(doc, "");
  // 268435457 is 256 * 1024 * 1024 + 1, one byte over the limit.
  fs::resize_file(doc, 268435457);  // sparse: costs no disk
  FsScope scope;
  const CommandReply r = agentReadQuv(scope, doc.string());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "file is too large");
}

}  // namespace file_commands_test
}  // namespace dad::host
