/*
 * Checks the batch command line, from the argument list to the parsed options. Each fixture test
 * hands arguments to parseBatchOptions, whose result is either BatchArgs or a BatchExit: argsOf
 * unwraps the first, exitOf the second, and errorOf builds on exitOf for exits with code 2 and no
 * normal output. Relative names resolve against the current folder, which the fixture moves into a
 * fresh one for the length of a test. The last tests pass the parsed options on to
 * allowedOutputRoots.
 */
#include "src/batch/batch_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string_view>

#include "tests/batch/temp_folder.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::TempFolder;

// A std::string, so that expected messages can be joined with + and a string stream can read it.
const std::string kUsage(batchUsage());

// FNV-1a, to pin the usage text byte for byte.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325u;
  // Unsigned arithmetic wraps modulo 2^64, as FNV requires. Reading the text as unsigned char
  // matters: a negative char would be sign-extended and flip the upper bits of h.
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3u;
  return h;
}

// Runs the parser in a fresh current folder holding hero.quv and w/walk.quv.
class BatchOptions : public ::testing::Test {
 protected:
  // Must stay ahead of hero and walk, whose initialisers create files in it. Its path is
  // canonical, so both strings can be compared directly with the files the parser resolves.
  TempFolder temp{true};
  std::string hero = temp.file("hero.quv").string();
  std::string walk = temp.file("w/walk.quv").string();

  // A result of the wrong kind is recorded with ADD_FAILURE and answered with an empty exit,
  // because the ASSERT macros cannot be used in a function that returns a value.
  static BatchExit exitOf(const std::vector<std::string>& args) {
    auto result = parseBatchOptions(args);
    if (auto* exit = std::get_if<BatchExit>(&result)) return *exit;
    ADD_FAILURE() << "parsed where an exit was expected";
    return {};
  }
  static BatchArgs argsOf(const std::vector<std::string>& args) {
    auto result = parseBatchOptions(args);
    if (auto* parsed = std::get_if<BatchArgs>(&result)) return *parsed;
    ADD_FAILURE() << "exit: " << std::get<BatchExit>(result).err;
    return {};
  }
  // The checks are not fatal, so the caller still gets the text to compare when the code or the
  // output is wrong.
  static std::string errorOf(const std::vector<std::string>& args) {
    const BatchExit exit = exitOf(args);
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.out, "");
    return exit.err;
  }
};

TEST(BatchUsage, HasFifteenLinesOf942Bytes) {
  EXPECT_EQ(batchUsage().size(), 942u);
  EXPECT_EQ(fnv1a(batchUsage()), 0xeb104611081d3ad0u);
  std::vector<std::string> lines;
  std::istringstream in(kUsage);
  // getline drops each line break and yields no empty line after the last one, so 15 lines plus
  // the check for a final line break mean exactly 15 line breaks.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(kUsage.back(), '\n');
  EXPECT_EQ(lines[0], "Dad Oderov batch mode");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  dadoderov -b <file.quv>... [--recipe <name>]... [--out <dir>] [--list]");
  EXPECT_EQ(lines[3], "  dadoderov -b <file.quv>... --kind png|gif|sequence|spritesheet|psd [--tag <name>]");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[12],
            "  --template  file-name pattern without extension; tokens {title} {tag} {layer} "
            "{frame} {frame0}");
  EXPECT_EQ(lines[14],
            "  --list      print each document's saved recipes, tags and layers as JSON and exit");
}

TEST_F(BatchOptions, UsageExitsZeroWithOrWithoutFiles) {
  // Help may stand before or after -b and the files. The hero.quv named here exists in the current
  // folder, so resolving it does not fail first.
  const std::vector<std::string> cases[] = {
      {"-b", "--help"}, {"-h", "-b"}, {"-b", "hero.quv", "--help"}, {"--batch", "-h", "hero.quv"}};
  for (const auto& args : cases) {
    const BatchExit exit = exitOf(args);
    EXPECT_EQ(exit.code, 0) << args[1];
    EXPECT_EQ(exit.out, kUsage);
    EXPECT_EQ(exit.err, "");
  }
}

TEST_F(BatchOptions, TranscriptErrors) {
  const std::string unknown = errorOf({"-b", hero, "--bogus", "--help"});
  EXPECT_EQ(unknown, "dadoderov: unknown option: --bogus\n\n" + kUsage + "\n");
  // 942 bytes of usage plus 37: 34 for the first line's text, two line breaks after it and one
  // more at the end.
  EXPECT_EQ(unknown.size(), 979u);
  const std::string noFile = errorOf({"-b"});
  EXPECT_EQ(noFile, "dadoderov: no .quv file given\n\n" + kUsage + "\n");
  EXPECT_EQ(noFile.size(), 974u);

  // The messages leave out the "dadoderov: " prefix and the last line break, which the loop adds.
  // a.QUV and x.png do not exist, yet the error is about their names: the extension is checked
  // before the file system is asked.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-b", hero, "--scale", "3"}, "--scale must be 1, 2, 4 or 8 (got 3)"},
      {{"-b", hero, "--recipe"}, "--recipe needs a value"},
      {{"-b", "hero.quv", "--out"}, "--out needs a value"},
      {{"-b", "a.QUV"}, "a.QUV: batch mode takes .quv files"},
      {{"-b", "missing.quv"}, "missing.quv: No such file or directory"},
      // Files already given are resolved before usage is shown.
      {{"-b", "missing.quv", "--help"}, "missing.quv: No such file or directory"},
      // The first failure stops parsing: the later ones are not seen.
      {{"-b", "--scale", "two", "--recipe"}, "--scale must be 1, 2, 4 or 8 (got two)"},
      {{"-b", "x.png", "--bogus"}, "x.png: batch mode takes .quv files"},
      {{"--Batch", "-b"}, "unknown option: --Batch\n\n" + kUsage},
  };
  for (const auto& [args, message] : cases)
    EXPECT_EQ(errorOf(args), "dadoderov: " + message + "\n") << args.back();
}

TEST_F(BatchOptions, InputNamesAndTheirExtension) {
  // A name that only starts with a dot, such as .quv, has no extension by the rules of
  // std::filesystem, so it is refused like quv.
  const std::pair<std::string, std::string> refused[] = {
      {"-", "-: batch mode takes .quv files"},
      {"", ": batch mode takes .quv files"},
      {".quv", ".quv: batch mode takes .quv files"},
      {"w/.quv", "w/.quv: batch mode takes .quv files"},
      {"hero.quv.bak", "hero.quv.bak: batch mode takes .quv files"},
      {"quv", "quv: batch mode takes .quv files"},
      // A trailing separator is set aside for the extension; the file system then
      // refuses a plain file named as a folder.
      {"hero.quv/", "hero.quv/: Not a directory"},
  };
  for (const auto& [arg, message] : refused)
    EXPECT_EQ(errorOf({"-b", arg}), "dadoderov: " + message + "\n") << arg;

  // In ..quv the last dot is not the first character, so its extension is .quv and the file is
  // accepted. The dot in the folder's name plays no part.
  fs::create_directory(temp.path() / "x.y");
  temp.file("x.y/..quv");
  // Files may come before -b. They are answered as absolute, normalised paths in the order given,
  // and a repeated file stays in the list twice.
  const BatchArgs args = argsOf({"w/../hero.quv", "-b", "./w/walk.quv", "x.y/..quv", "hero.quv"});
  EXPECT_EQ(args.files,
            (std::vector<std::string>{hero, walk, (temp.path() / "x.y/..quv").string(), hero}));
}

TEST_F(BatchOptions, ValuesAndDefaults) {
  const BatchArgs plain = argsOf({"hero.quv", "-b"});
  EXPECT_TRUE(plain.recipes.empty());
  EXPECT_FALSE(plain.kind || plain.tag || plain.split || plain.scale || plain.templ || plain.dir);
  EXPECT_TRUE(plain.json);
  EXPECT_FALSE(plain.out);
  EXPECT_FALSE(plain.list);

  // Repeating --recipe collects values, while a repeated --kind or --scale keeps the last one: gif
  // gives way to png, and 2 to +4. "-x" and "-" are taken as values despite their dash.
  const BatchArgs full = argsOf({"-b", "--recipe", "walk", "hero.quv", "--kind", "gif", "--kind",
                                 "png", "--recipe", "-x", "--tag", "run", "--split", "layers",
                                 "--scale", "2", "--template", "{title}_{frame}", "--dir", "-",
                                 "--no-json", "--list", "--scale", "+4"});
  EXPECT_EQ(full.files, std::vector<std::string>{hero});
  EXPECT_EQ(full.recipes, (std::vector<std::string>{"walk", "-x"}));
  EXPECT_EQ(full.kind, "png");
  EXPECT_EQ(full.tag, "run");
  EXPECT_EQ(full.split, "layers");
  EXPECT_EQ(full.scale, 4);
  EXPECT_EQ(full.templ, "{title}_{frame}");
  EXPECT_EQ(full.dir, "-");
  EXPECT_FALSE(full.json);
  EXPECT_TRUE(full.list);

  // A value is the next argument whatever it is.
  const BatchArgs tag = argsOf({"-b", "--tag", "--out", "hero.quv"});
  EXPECT_EQ(tag.tag, "--out");
  EXPECT_EQ(tag.files, std::vector<std::string>{hero});
  EXPECT_FALSE(tag.out);
}

TEST_F(BatchOptions, ScaleTable) {
  // A plus sign and leading zeros are allowed, and the digits are read as decimal, so 08 is 8.
  const std::pair<std::string, int> accepted[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"8", 8},
                                                  {"+4", 4}, {"08", 8}, {"0001", 1}};
  for (const auto& [text, value] : accepted)
    EXPECT_EQ(argsOf({"-b", hero, "--scale", text}).scale, value) << text;
  // Overflow must not wrap into a valid scale: 18446744073709551617 is 2^64 + 1 and would come out
  // as 1 in 64 bits.
  for (const std::string text : {"3", "0", "16", "-2", "two", "4294967296", "", "+", "++4", "4 ",
                                 " 4", "4.0", "0x4", "18446744073709551617"})
    EXPECT_EQ(errorOf({"-b", hero, "--scale", text}),
              "dadoderov: --scale must be 1, 2, 4 or 8 (got " + text + ")\n")
        << text;
}

TEST_F(BatchOptions, OutIsCreatedAndTheLastOneWins) {
  // Each --out folder is created, even one that a later --out overrides, along with its missing
  // parents. The stored path loses the trailing slash.
  const BatchArgs args = argsOf({"-b", "hero.quv", "--out", "o1", "--out", "deep/o2/"});
  EXPECT_TRUE(fs::is_directory(temp.path() / "o1"));
  EXPECT_TRUE(fs::is_directory(temp.path() / "deep/o2"));
  EXPECT_EQ(args.out, (temp.path() / "deep/o2").string());
  // With --out given, the input's own folder is no longer an allowed root.
  EXPECT_EQ(allowedOutputRoots(args), std::vector<fs::path>{temp.path() / "deep/o2"});

  temp.file("taken", "x");
  EXPECT_EQ(errorOf({"-b", "hero.quv", "--out", "taken/sub"}),
            "dadoderov: --out taken/sub: Not a directory\n");
  EXPECT_EQ(errorOf({"-b", "hero.quv", "--out", ""}), "dadoderov: --out : Invalid argument\n");
}

TEST_F(BatchOptions, AllowedRootsFollowTheInputs) {
  // Without --out there is one root for each input, in order and with repeats: hero gives the
  // temporary folder, walk its w folder, and hero the first again.
  const BatchArgs args = argsOf({"-b", "hero.quv", "w/walk.quv", "hero.quv"});
  EXPECT_EQ(allowedOutputRoots(args),
            (std::vector<fs::path>{temp.path(), temp.path() / "w", temp.path()}));

  // Filled by hand, without the parser, so the name stays relative. It has no parent folder and
  // therefore yields no root.
  BatchArgs bare;
  bare.files = {"hero.quv"};
  EXPECT_TRUE(allowedOutputRoots(bare).empty());
}

}  // namespace
}  // namespace dad::host
