/*
 * Starts the built program as a child process and checks its exit code, what it prints and the
 * files it leaves. A test usually writes documents with writeDocument, passes their paths to run,
 * and compares the returned Outcome with the expected text. The fixture's folder dir is what these
 * steps share: documents, captured output and most exports land there, and it is made afresh for
 * each test and deleted afterwards. In these tests code 2 stands for a command line that is
 * refused before work starts, and code 1 for a failure in a document, a recipe or a write.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/formats/document/document_file.h"
#include "editor/formats/export/png_codec.h"
#include "src/batch/batch_options.h"
#include "tests/cli/headless_env.h"

namespace dad {
namespace {
namespace fs = std::filesystem;

struct Outcome {
  // Stays -1 when the program could not be started, a value no exit status or signal maps to, so
  // such a run fails every check on the code.
  int code = -1;
  std::string out, err;
};

// Reads in binary so that image bytes arrive unchanged. A file that cannot be opened gives an
// empty string rather than an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}


class BatchCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's folder.
    dir = fs::temp_directory_path() /
          ("dad-cli-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a crashed earlier run may have left a folder of this name, and
    // its files would upset the tests that count or list entries.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Expected output is compared as text with paths built from dir, so links in the temporary
    // path are resolved first. canonical needs an existing folder, hence its place after the
    // creation.
    dir = fs::canonical(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Blocks until the child ends, with no time limit. whileRunning is a plain function pointer, so
  // a lambda passed here cannot capture anything; it gets the child's pid.
  Outcome run(std::vector<std::string> args, std::vector<std::string> extraEnv = {},
             void (*whileRunning)(pid_t) = nullptr) {
    args.insert(args.begin(), DAD_PROGRAM);
    std::vector<char*> argv;
    // argv and envp hold pointers into the strings of args and env, so neither vector may change
    // between here and the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env = headlessEnvironment();
    // Added after the display variables were stripped, so a test can put one back, as the normal
    // mode test does with QT_QPA_PLATFORM.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Files rather than pipes take the output: a child that prints a lot never blocks on a full
    // pipe while this process sits in waitpid.
    const fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Takes effect in the child alone; the test process keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());  // relative paths resolve here
    pid_t pid = 0;
    Outcome o;
    if (posix_spawn(&pid, DAD_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      // The child is not yet reaped here, so its pid cannot pass to another process while the
      // callback signals it.
      if (whileRunning) whileRunning(pid);
      waitpid(pid, &status, 0);
      // Death by a signal is reported as a shell does: SIGTERM is 15, so it gives 143 and cannot
      // be mistaken for a clean exit with 0.
      o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    o.out = slurp(outFile);
    o.err = slurp(errFile);
    // Removed before returning, because some tests count what is left in dir.
    fs::remove(outFile);
    fs::remove(errFile);
    return o;
  }

  // A 4x4 document with one visible layer "Layer 1" holding a pixel, `frames` frames,
  // and the given tags and saved recipes.
  fs::path writeDocument(const std::string& name, int frames = 1, std::vector<ExportRecipe> recipes = {},
                         std::vector<std::string> tags = {}, bool visible = true) {
    Document doc = createDocument(4, 4);
    while (static_cast<int>(doc.frames.size()) < frames) {
      auto f = std::make_shared<Frame>(*doc.frames.front());
      // The copy carries the first frame's id. Cels are keyed by layer and frame id, so without a
      // new id the frames would share one cel.
      f->id = newId("frame");
      doc.frames.push_back(f);
    }
    doc.layers.front()->visible = visible;
    for (const auto& frame : doc.frames) {
      auto pixels = newPixels(4, 4);
      (*pixels)[0] = 1;
      doc.cels.set(celKey(doc.layers.front()->id, frame->id), newCel(doc.layers.front()->id, frame->id, pixels));
    }
    for (const auto& t : tags) {
      auto tag = std::make_shared<FrameTag>();
      tag->id = newId("tag");
      tag->name = t;
      // Each tag spans the whole document, from the first frame to the last.
      tag->fromFrameId = doc.frames.front()->id;
      tag->toFrameId = doc.frames.back()->id;
      doc.tags.push_back(tag);
    }
    if (!recipes.empty()) doc.exports = recipes;
    const fs::path path = dir / name;
    // The name may hold a folder, as in "a/hero.quv".
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test starts the program on it.
    std::ofstream(path, std::ios::binary) << documentFileText(doc);
    return path;
  }

  fs::path dir;
};

ExportRecipe recipe(const std::string& name, const std::string& kind) {
  ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

TEST_F(BatchCli, UsageAndCommandLineFailures) {
  const std::string usage(host::batchUsage());
  const auto hero = writeDocument("hero.quv").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  };
  // An unknown option or a lack of files is answered with the usage text as well; a bad value or
  // file gets one line. --help does not hide an earlier error, be it --bogus or missing.quv. No
  // a.QUV exists either, so its message shows that the extension is checked first, and with regard
  // to case.
  const Case cases[] = {
      {{"-b", "--help"}, 0, usage, ""},
      {{hero, "--help", "-b"}, 0, usage, ""},
      {{"-b", hero, "--bogus", "--help"}, 2, "", "dadoderov: unknown option: --bogus\n\n" + usage + "\n"},
      {{"-b"}, 2, "", "dadoderov: no .quv file given\n\n" + usage + "\n"},
      {{"-b", hero, "--scale", "3"}, 2, "", "dadoderov: --scale must be 1, 2, 4 or 8 (got 3)\n"},
      {{"-b", hero, "--recipe"}, 2, "", "dadoderov: --recipe needs a value\n"},
      {{"-b", "a.QUV"}, 2, "", "dadoderov: a.QUV: batch mode takes .quv files\n"},
      {{"-b", "missing.quv"}, 2, "", "dadoderov: missing.quv: No such file or directory\n"},
      {{"-b", "missing.quv", "--help"}, 2, "", "dadoderov: missing.quv: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Outcome o = run(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
  }
  // The cases above compare with batchUsage() itself and would pass with any text, so the length
  // is pinned to make a change to it show.
  EXPECT_EQ(usage.size(), 942u);
}

TEST_F(BatchCli, AdHocRecipesWriteBesideTheDocument) {
  const auto hero = writeDocument("hero.quv", 3).string();
  const std::string d = dir.string();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The rows run one after another in the same folder, and the files are read again below. The
  // sheets go to folders of their own, which keeps hero.png the single image written by the first
  // row. Three frames make the sequence run from _001 to _003.
  const Case cases[] = {
      {{"--kind", "png"}, d + "/hero.png\n"},
      {{"--kind", "spritesheet", "--dir", "sheets"}, d + "/sheets/hero.png\n" + d + "/sheets/hero.json\n"},
      {{"--kind", "spritesheet", "--dir", "flat", "--no-json"}, d + "/flat/hero.png\n"},
      {{"--kind", "sequence"}, d + "/hero_001.png\n" + d + "/hero_002.png\n" + d + "/hero_003.png\n"},
      {{"--kind", "gif", "--scale", "2"}, d + "/hero.gif\n"},
      {{"--kind", "psd"}, d + "/hero.psd\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::vector<std::string> args{"-b", hero};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
  }
  const std::string png = slurp(dir / "hero.png");
  auto decoded = decodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  // Stops the test here on a failed decode, as the width would then mean nothing.
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 4);
  EXPECT_EQ(slurp(dir / "hero.gif").substr(0, 6), "GIF89a");
  EXPECT_EQ(slurp(dir / "hero.psd").substr(0, 4), "8BPS");
}

// libcurl and the libraries it pulls in are loaded only by an online palette fetch, never
// by a batch run; the loader's own report of every file it opens shows it.
TEST_F(BatchCli, ABatchRunNeverLoadsLibcurl) {
  const auto hero = writeDocument("hero.quv", 2).string();
  // LD_DEBUG=files makes the loader write to standard error, so here err holds its report and is
  // not expected to be empty.
  const Outcome o = run({"-b", hero, "--kind", "spritesheet"}, {"LD_DEBUG=files"});
  EXPECT_EQ(o.code, 0) << o.err;
  // Shows that the report was really produced; without it, finding no libcurl would prove nothing.
  EXPECT_NE(o.err.find("libpng"), std::string::npos) << "the loader reported nothing:\n" << o.err.substr(0, 2000);
  EXPECT_EQ(o.err.find("libcurl"), std::string::npos);
}

TEST_F(BatchCli, RecipeFailuresEndWithCodeOne) {
  const std::string hero = writeDocument("hero.quv").string();
  const std::string saved = writeDocument("saved.quv", 1, {recipe("walk", "png"), recipe("run", "gif")}).string();
  const std::string hidden = writeDocument("hidden.quv", 1, {}, {}, false).string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // These command lines parse, so the code is 1 and not 2. A recipe made from the options is named
  // [cli] in messages, and the saved names are listed in the document's order.
  const Case cases[] = {
      {{hero, "--kind", "psd", "--scale", "2"},
       "psd writes the whole document as one file: drop tag / split / scale"},
      {{hero, "--kind", "jpg"}, "recipe.kind must be one of png | gif | sequence | spritesheet | psd"},
      {{saved, "--recipe", "hero"}, saved + ": no recipe named 'hero' (saved: walk, run)"},
      {{hero},
       hero + ": no saved recipes — pass --kind png|gif|sequence|spritesheet|psd, or save a recipe in the app"},
      {{hidden, "--kind", "png", "--split", "layers"},
       hidden + " [cli]: nothing to export (document has no visible image layer — nothing to export)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"-b"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "dadoderov: " + c.err + "\n");
  }
}

TEST_F(BatchCli, SavedRecipesRunInOrderAndKindBeatsRecipe) {
  auto walk = recipe("walk", "png");
  // Gives the saved recipe a file name of its own: {title} becomes "saved", so it writes
  // saved-walk.png where a plain png recipe writes saved.png.
  walk.templ = "{title}-walk";
  const std::string saved = writeDocument("saved.quv", 1, {walk, recipe("run", "gif")}).string();
  const std::string d = dir.string();
  Outcome o = run({"-b", saved});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, d + "/saved-walk.png\n" + d + "/saved.gif\n");
  o = run({"-b", saved, "--recipe", "run"});
  EXPECT_EQ(o.out, d + "/saved.gif\n");
  // Both recipes are png, so the name tells them apart: saved.png means that --kind won and the
  // saved template was not used.
  o = run({"-b", saved, "--recipe", "walk", "--kind", "png"});
  EXPECT_EQ(o.out, d + "/saved.png\n");
}

TEST_F(BatchCli, ListPrintsEachDocumentAsJson) {
  auto sheet = recipe("s", "spritesheet");
  const std::string hero = writeDocument("hero.quv", 1, {sheet}, {"walk"}).string();
  const Outcome o = run({"-b", hero, "--list"});
  EXPECT_EQ(o.code, 0) << o.err;
  // The whole text is compared, so the order of the keys and the indentation are part of what is
  // checked.
  EXPECT_EQ(o.out, "{\n  \"file\": \"" + hero +
                       "\",\n  \"recipes\": [\n    {\n      \"name\": \"s\",\n      \"kind\": "
                       "\"spritesheet\"\n    }\n  ],\n  \"tags\": [\n    \"walk\"\n  ],\n  \"layers\": [\n    "
                       "\"Layer 1\"\n  ]\n}\n");
  // The saved spritesheet recipe would have written hero.png, so its absence shows that listing
  // exports nothing.
  EXPECT_FALSE(fs::exists(dir / "hero.png"));
}

TEST_F(BatchCli, OutReplacesTheDocumentFolders) {
  const std::string a = writeDocument("a/hero.quv").string();
  const std::string b = writeDocument("b/hero.quv").string();
  // The last --out wins, yet the folder of the first is created too. The relative o1 resolves
  // against dir, the child's working directory.
  const Outcome o = run({"-b", a, b, "--kind", "png", "--out", "o1", "--out", (dir / "o2").string()});
  EXPECT_EQ(o.code, 0) << o.err;
  const std::string out = (dir / "o2").string();
  // Both documents are called hero, so they share one target path, and it is printed once for
  // each.
  EXPECT_EQ(o.out, out + "/hero.png\n" + out + "/hero.png\n");
  EXPECT_TRUE(fs::is_directory(dir / "o1"));
  EXPECT_FALSE(fs::exists(dir / "a" / "hero.png"));
}

TEST_F(BatchCli, FilesWrittenBeforeAFailureStayListed) {
  const std::string hero = writeDocument("hero.quv", 5).string();
  fs::create_directories(dir / "hero_004.png");  // the fourth write cannot replace a folder
  const Outcome o = run({"-b", hero, "--kind", "sequence"});
  EXPECT_EQ(o.code, 1);
  const std::string d = dir.string();
  // Of five frames, three are written and listed, the fourth fails and the fifth is not written.
  EXPECT_EQ(o.out, d + "/hero_001.png\n" + d + "/hero_002.png\n" + d + "/hero_003.png\n");
  EXPECT_EQ(o.err, "dadoderov: " + d + "/hero_004.png: Is a directory\n");
  EXPECT_FALSE(fs::exists(dir / "hero_005.png"));
}

// The documents behind the one writing reach the disk ahead of their turn, yet their
// files take their names in the order given: none of a document after the first failure
// appears, and no temporary file is left beside the others.
TEST_F(BatchCli, ManyDocumentsKeepTheirOrderUpToTheFirstFailure) {
  std::vector<std::string> args{"-b"};
  for (int i = 0; i < 12; ++i) args.push_back(writeDocument("d" + std::to_string(i) + ".quv", 3).string());
  const fs::path out = dir / "out";
  fs::create_directories(out / "d7_002.png");  // the second file of the eighth cannot replace a folder
  args.insert(args.end(), {"--kind", "sequence", "--out", out.string()});
  const Outcome o = run(args);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "dadoderov: " + (out / "d7_002.png").string() + ": Is a directory\n");
  std::string printed;
  // Starts with the blocking folder, which the directory listing below also returns.
  std::set<std::string> files{"d7_002.png"};
  // Documents 0 to 6 give three files each and document 7 gives one before its second fails: 7 * 3
  // + 1 = 22 printed lines. Documents 8 to 11 give none.
  for (int i = 0; i < 8; ++i)
    for (int f = 1; f <= (i < 7 ? 3 : 1); ++f) {
      const std::string name = "d" + std::to_string(i) + "_00" + std::to_string(f) + ".png";
      printed += (out / name).string() + "\n";
      files.insert(name);
    }
  EXPECT_EQ(o.out, printed);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(out)) left.insert(entry.path().filename().string());
  // Comparing whole sets catches extra entries as well as lacking ones.
  EXPECT_EQ(left, files);
}

// In a run over several documents, a failure says which document or which target.
TEST_F(BatchCli, FailuresNameTheirFile) {
  const std::string good = writeDocument("good.quv").string();
  const std::string d = dir.string();
  std::ofstream(dir / "broken.quv") << "{not json";
  fs::create_directory(dir / "folder.quv");
  // Opening a pipe that has no writer blocks a plain reader, and run would then wait forever, so
  // the program has to refuse it without such an open.
  ASSERT_EQ(::mkfifo((dir / "pipe.quv").c_str(), 0644), 0);
  // Longer than the 255 bytes that common Linux file systems allow for one name.
  const std::string longName(300, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // A good document comes first in each row, so a message without a path would leave open which
  // input failed.
  const Case cases[] = {
      {{good, d + "/broken.quv", "--kind", "png"}, d + "/broken.quv: the file is not JSON"},
      {{good, d + "/folder.quv", "--kind", "png"}, d + "/folder.quv: Is a directory"},
      {{good, d + "/pipe.quv", "--kind", "png"}, d + "/pipe.quv: not a file"},
      {{good, "--kind", "png", "--dir", longName}, d + "/" + longName + "/good.png: File name too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"-b"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "dadoderov: " + c.err + "\n");
    // Lets each row start without an earlier export; remove accepts a file that is not there.
    fs::remove(dir / "good.png");
  }
}

// A line feed in a recipe's folder would make the printed list name another file.
TEST_F(BatchCli, ControlCharactersInANameAreRefused) {
  auto r = recipe("walk", "png");
  r.dir = "sheets\n" + dir.string() + "/elsewhere";
  const std::string hero = writeDocument("hero.quv", 1, {r}).string();
  const Outcome o = run({"-b", hero});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "dadoderov: file and folder names must not contain control characters (U+0000 to U+001F, U+007F)\n");
  // The one entry is hero.quv: neither "sheets" nor "elsewhere" was created.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(BatchCli, ALinkInsideTheRootCannotCarryAWriteOutside) {
  // The document sits in its own subfolder, which puts "elsewhere" outside the folder its exports
  // belong to.
  const std::string hero = writeDocument("doc/hero.quv").string();
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "doc" / "sheets");
  const Outcome o = run({"-b", hero, "--kind", "png", "--dir", "sheets"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  // The wording is left open here; what counts is that something is reported and the link's target
  // stays empty.
  EXPECT_NE(o.err, "");
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

// Normal mode needs a display; the offscreen platform stands in. A termination signal
// ends it the way closing the window does, so the window state is kept.
// Whether the process has a handler for the signal (the SigCgt mask of /proc), so a test
// signals it only once it is ready, however slow the start under a sanitizer.
bool catchesSignal(pid_t pid, int signal) {
  // If the process is gone the file does not open, the loop never runs and the answer is false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    // Skips the seven characters of "SigCgt:"; stoull passes over the blank that follows and reads
    // the mask as hexadecimal.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1: SIGTERM, 15, is bit 14, so a mask of 0x4000 gives true for it.
    return (mask >> (signal - 1)) & 1u;
  }
  return false;
}

void waitUntilCatches(pid_t pid, int signal) {
  // Gives up after 600 waits of 50 ms, about 30 seconds, without telling the caller.
  for (int tries = 0; tries < 600 && !catchesSignal(pid, signal); ++tries) ::usleep(50'000);
}

TEST_F(BatchCli, NormalModeOpensTheWindowAndQuitsCleanlyOnASignal) {
  const std::string hero = writeDocument("hero.quv").string();
  const Outcome o = run({hero}, {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + (dir / "data").string(),
                                 "XDG_RUNTIME_DIR=" + dir.string()},
                        [](pid_t pid) {
                          // A SIGTERM sent before the handler exists would kill the child
                          // outright, giving 143 instead of 0.
                          waitUntilCatches(pid, SIGTERM);
                          ::kill(pid, SIGTERM);
                        });
  EXPECT_EQ(o.code, 0) << o.err;
  bool kept = false;
  // Searches at any depth, so the test does not depend on the subfolder the program picks. A data
  // folder that was never created makes the iterator throw, which also fails the test.
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data"))
    kept = kept || entry.path().filename() == ".window-state.json";
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace dad
