/*
 * Runs batch mode end to end against an in-memory host. Most tests build documents, store their
 * serialised text in a FakeHost, start the run, and then check the files written, the exit code
 * and the out and err texts. The batch reaches the host only through the InvokeCommand callback:
 * it asks for its arguments first, reads documents, writes files directly or stages them and
 * commits them later, and reports once at the end. Several threads may call the host at once, so
 * one mutex guards its records during a run, and the tests inspect them after the run has
 * returned.
 */
#include "editor/formats/batch/batch_run.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bench/bench_documents.h"
#include "editor/core/colour/palette.h"
#include "editor/core/command_reply.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/png_codec.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using J = nlohmann::ordered_json;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// The host as batch mode sees it: answers the batch commands and records every call.
struct FakeHost {
  // A success that holds JSON null stands for an ordinary start, and a failure for a host without
  // batch support; both make batch mode decline.
  CommandReply argsReply;
  std::map<std::string, std::string> files;  // path -> document text
  // Compared with writes.size(), so it counts only files that already have a name: 3 lets three
  // through and refuses the fourth. As a refusal adds nothing to writes, any later attempt is
  // refused too.
  std::optional<std::size_t> refusedWrite;   // index of the write the host refuses
  // Matched against the relative path alone, without the root.
  std::optional<std::string> refusedFile;    // the file the host refuses, staged or written
  struct Write {
    std::string root, rel;
    Bytes bytes;
  };
  Texts calls;
  // Only take() appends here, so a staged file shows up once it is committed, not when it is
  // staged.
  std::vector<Write> writes;  // in the order they took their names
  // Keyed by the id that stage() returned. What is left after a run was staged but never given a
  // name.
  std::map<std::int32_t, Write> staged;
  // The highest size staged ever reached, which shows whether the batch respects its limit.
  std::size_t mostStaged = 0;
  std::vector<J> finishes;
  // Read without the lock, so fill it before the run starts and leave it alone until the run ends.
  std::map<std::string, std::chrono::milliseconds> slowReads;  // path -> how long its read takes
  std::mutex lock;

  void holdRead(const std::string& path) {
    if (auto slow = slowReads.find(path); slow != slowReads.end()) std::this_thread::sleep_for(slow->second);
  }

  explicit FakeHost(J args) : argsReply(CommandReply::success(std::move(args))) {}

  // The callback keeps a pointer to this host, so the host must outlive the run.
  InvokeCommand invoke() {
    return [this](std::string_view name, const J& args) { return answer(std::string(name), args); };
  }

  CommandReply answer(const std::string& name, const J& args) {
    // The delay comes before the lock is taken. Sleeping with the lock held would block all other
    // commands too, and no document could overtake a slow one.
    if (name == "agent_read_quv") holdRead(args.at("path").get<std::string>());
    std::lock_guard guard(lock);  // documents run on several threads
    // Recorded once the lock is held, so a slow read is listed when its delay ends, not when it
    // was asked for.
    calls.push_back(name);
    if (name == "batch_args") return argsReply;
    if (name == "agent_read_quv") return read(args.at("path").get<std::string>());
    if (name == "batch_write_file") return write(args);
    if (name == "batch_stage_file") return stage(args);
    if (name == "batch_commit_file") return commit(args.at("id").get<std::int32_t>());
    // Falls through to the plain success below, as does any command name not handled above.
    if (name == "batch_finish") finishes.push_back(args);
    return CommandReply::success();
  }

  // The reply names the path, and the batch puts the path in front again, so the reported error
  // reads "/w/hero.quv: cannot read /w/hero.quv".
  CommandReply read(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return CommandReply::failure("cannot read " + path);
    return CommandReply::success(it->second);
  }

  static Write written(const J& args) {
    const J& bytes = args.at("bytes");
    // The bytes must travel as a JSON binary value, not as an array of numbers. The expectation
    // only records the failure; get_binary then throws on any other type.
    EXPECT_TRUE(bytes.is_binary());
    return {args.at("root").get<std::string>(), args.at("rel").get<std::string>(), bytes.get_binary()};
  }

  CommandReply write(const J& args) {
    Write w = written(args);
    if (w.rel == refusedFile) return CommandReply::failure("refused " + w.rel);
    return take(w);
  }

  // Both routes to a finished file end here: a direct write and a commit. It records the file and
  // replies with the full path that the batch later lists in its output.
  CommandReply take(const Write& w) {
    // An unset optional equals no number, so without a refusedWrite nothing is refused here.
    if (refusedWrite == writes.size()) return CommandReply::failure("disk full");
    writes.push_back(w);
    // A root that already ends in a separator gets no second one: "/w" and "hero.png" give
    // "/w/hero.png", while "C:\" gives "C:\hero.png".
    const bool rooted = w.root.ends_with("/") || w.root.ends_with("\\");
    return CommandReply::success(w.root + (rooted ? "" : "/") + w.rel);
  }

  CommandReply stage(const J& args) {
    Write w = written(args);
    if (w.rel == refusedFile) return CommandReply::failure("refused " + w.rel);
    // answer() has already recorded this call under the lock, so calls has grown since any earlier
    // stage and the id cannot repeat within a host.
    const auto id = static_cast<std::int32_t>(calls.size());
    staged.emplace(id, std::move(w));
    mostStaged = std::max(mostStaged, staged.size());
    return CommandReply::success(id);
  }

  // The entry leaves staged before take() decides, so an id works once even if the commit is
  // refused; a second commit gets "no staged file".
  CommandReply commit(std::int32_t id) {
    auto found = staged.find(id);
    if (found == staged.end()) return CommandReply::failure("no staged file");
    // Must be moved out before the erase, which invalidates the iterator.
    const Write w = std::move(found->second);
    staged.erase(found);
    return take(w);
  }

  Texts rels() const {
    Texts out;
    for (const Write& w : writes) out.push_back(w.rel);
    return out;
  }
  // These three use at(0), so they throw instead of reading past the end if the batch never
  // finished.
  int code() const { return finishes.at(0).at("code").get<int>(); }
  std::string out() const { return finishes.at(0).at("out").get<std::string>(); }
  std::string err() const { return finishes.at(0).at("err").get<std::string>(); }

  // Runs the batch and checks what every run must hold: one finish, after the work.
  void run() {
    EXPECT_TRUE(runBatchMode(invoke()));
    // A failed ASSERT leaves only run(), not the test that called it.
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(calls.back(), "batch_finish");
  }
};

// Starts from a full set of arguments in which null means the option was not given, then lays the
// changes over it key by key. JSON output is on and list mode off unless a test says otherwise.
J batchArgs(const Texts& files, const J& changes = J::object()) {
  J args{{"files", files}, {"recipes", J::array()}, {"kind", nullptr},   {"tag", nullptr},
         {"split", nullptr}, {"scale", nullptr},    {"template", nullptr}, {"dir", nullptr},
         {"json", true},     {"out", nullptr},      {"list", false}};
  for (const auto& [key, value] : changes.items()) args[key] = value;
  return args;
}

ExportRecipe savedRecipe(const std::string& name, const std::string& kind) {
  ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

// A 2x2 document with one image layer "Layer 1" and `frames` frames.
Document heroDoc(int frames = 1) {
  // The new document already has its first frame, so the loop adds frames - 1 more.
  Document doc = createDocument(2, 2);
  for (int i = 1; i < frames; ++i) test::addFrame(doc, newId("frame"));
  return doc;
}

LayerP addLayer(Document& doc, const std::string& name, LayerKind kind = LayerKind::Image) {
  return test::addLayer(doc, newId("layer"), name, kind);
}

// The tag spans the first to the last frame, so the document must have at least one frame, and
// frames added later fall outside it.
void addTag(Document& doc, const std::string& name) {
  auto t = std::make_shared<FrameTag>();
  t->id = newId("tag");
  t->name = name;
  t->fromFrameId = doc.frames.front()->id;
  t->toFrameId = doc.frames.back()->id;
  t->color = "#6E7074";
  doc.tags.push_back(t);
}

// With no export mode the field stays unset; the listing test expects such a part to be shown as
// "explode".
void addPart(Document& doc, const std::string& name, std::optional<std::string> exportMode) {
  test::addClip(doc, newId("clip"), name, 2, 2)->exportMode = std::move(exportMode);
}

const std::string kHero = "/w/hero.quv";

TEST(BatchRun, SavedRecipesRunInOrderAndWriteEncodedFiles) {
  Document doc = heroDoc();
  ExportRecipe sheet = savedRecipe("walk", "spritesheet");
  sheet.dir = "sheets";
  doc.exports = std::vector<ExportRecipe>{sheet, savedRecipe("run", "png")};
  FakeHost host(batchArgs({kHero}));
  host.files[kHero] = documentFileText(doc);
  host.run();

  // One call per file: the sheet gives a PNG and a JSON, the png recipe one more. With a single
  // document nothing waits for its turn, so nothing is staged.
  EXPECT_EQ(host.calls, (Texts{"batch_args", "agent_read_quv", "batch_write_file", "batch_write_file",
                               "batch_write_file", "batch_finish"}));
  EXPECT_EQ(host.rels(), (Texts{"sheets/hero.png", "sheets/hero.json", "hero.png"}));
  EXPECT_EQ(host.writes[0].root, "/w");
  EXPECT_EQ(host.code(), 0);
  EXPECT_EQ(host.out(), "/w/sheets/hero.png\n/w/sheets/hero.json\n/w/hero.png");
  EXPECT_EQ(host.err(), "");

  DecodedPng png = decodePng(host.writes[0].bytes);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 2);
  const std::string json(host.writes[1].bytes.begin(), host.writes[1].bytes.end());
  EXPECT_NE(json.find("\"version\": \"0.19.0\""), std::string::npos);
  // The JSON names its image without the "sheets/" folder, since both files lie side by side.
  EXPECT_NE(json.find("\"image\": \"hero.png\""), std::string::npos);
}

TEST(BatchRun, ExportsTheActivePaletteVariant) {
  Document doc = heroDoc();
  doc.palette->colors = {0, 0xFF0000FF};
  // The base palette has red at index 1 and the active variant overrides it with green; index 0
  // has no override. The first pixel uses index 1, so it must come out as 0, 255, 0, 255.
  doc.palette->variants = std::vector<PaletteVariant>{{"v1", "green", {std::nullopt, 0x00FF00FF}}};
  doc.palette->activeVariantId = "v1";
  (*getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels)[0] = 1;
  FakeHost host(batchArgs({kHero}, {{"kind", "png"}}));
  host.files[kHero] = documentFileText(doc);
  host.run();
  ASSERT_EQ(host.writes.size(), 1u);
  DecodedPng png = decodePng(host.writes[0].bytes);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(Bytes(png.rgba.begin(), png.rgba.begin() + 4), (Bytes{0, 255, 0, 255}));
}

TEST(BatchRun, ListModePrintsOneEntryPerDocument) {
  Document hero = heroDoc();
  hero.exports = std::vector<ExportRecipe>{savedRecipe("s", "spritesheet")};
  addTag(hero, "walk");
  Document parts = heroDoc();
  addLayer(parts, "g", LayerKind::Group);
  addPart(parts, "arm", std::nullopt);
  addPart(parts, "leg", "bake");
  // A kind is given as well, to show that list mode wins over it and writes nothing.
  FakeHost host(batchArgs({kHero, "/w/parts.quv"}, {{"list", true}, {"kind", "png"}}));
  host.files[kHero] = documentFileText(hero);
  host.files["/w/parts.quv"] = documentFileText(parts);
  host.run();

  // Compared as whole text, so key order and the two-space indent count as well.
  const std::string heroEntry =
      "{\n  \"file\": \"/w/hero.quv\",\n  \"recipes\": [\n    {\n      \"name\": \"s\",\n"
      "      \"kind\": \"spritesheet\"\n    }\n  ],\n  \"tags\": [\n    \"walk\"\n  ],\n"
      "  \"layers\": [\n    \"Layer 1\"\n  ]\n}";
  // The group "g" is missing from the layers, and the "parts" key appears only for a document that
  // has parts.
  const std::string partsEntry =
      "{\n  \"file\": \"/w/parts.quv\",\n  \"recipes\": [],\n  \"tags\": [],\n"
      "  \"layers\": [\n    \"Layer 1\"\n  ],\n  \"parts\": [\n"
      "    {\n      \"name\": \"arm\",\n      \"exportMode\": \"explode\"\n    },\n"
      "    {\n      \"name\": \"leg\",\n      \"exportMode\": \"bake\"\n    }\n  ]\n}";
  // The entries follow each other on new lines; they are not wrapped in one array.
  EXPECT_EQ(host.out(), heroEntry + "\n" + partsEntry);
  EXPECT_EQ(host.code(), 0);
  EXPECT_TRUE(host.writes.empty());
}

TEST(BatchRun, OptionsChooseTheRecipes) {
  Document doc = heroDoc();
  doc.exports = std::vector<ExportRecipe>{savedRecipe("walk", "png"), savedRecipe("run", "gif")};
  // Recipes asked for by name run in the order asked, not the order saved: run, walk gives the gif
  // before the png. A sequence numbers its files with three digits even when there is a single
  // frame.
  const struct {
    J changes;
    Texts rels;
  } cases[] = {
      // --kind beats --recipe: only the ad-hoc recipe runs.
      {{{"kind", "png"}, {"recipes", J::array({"hero"})}}, {"hero.png"}},
      {{{"recipes", J::array({"run", "walk"})}}, {"hero.gif", "hero.png"}},
      {{{"kind", "spritesheet"}, {"json", false}}, {"hero.png"}},
      {{{"kind", "spritesheet"}, {"dir", "s"}, {"template", "{title}_x"}}, {"s/hero_x.png", "s/hero_x.json"}},
      // The plan's no-tags warning is not reported when the plan has entries.
      {{{"kind", "gif"}, {"split", "tags"}}, {"hero.gif"}},
      {{{"kind", "sequence"}, {"scale", 2}}, {"hero_001.png"}},
  };
  for (const auto& c : cases) {
    FakeHost host(batchArgs({kHero}, c.changes));
    host.files[kHero] = documentFileText(doc);
    host.run();
    EXPECT_EQ(host.rels(), c.rels) << c.changes.dump();
    EXPECT_EQ(host.code(), 0) << c.changes.dump();
    EXPECT_EQ(host.err(), "") << c.changes.dump();
  }
}

TEST(BatchRun, FailuresEndTheBatchWithTheirText) {
  Document walkRun = heroDoc();
  walkRun.exports = std::vector<ExportRecipe>{savedRecipe("walk", "png"), savedRecipe("run", "png")};
  Document hidden = heroDoc();
  // With its only layer hidden, a split by layers plans no files, and the plan's warning then
  // becomes the error text.
  hidden.layers[0]->visible = false;
  Document twoLayers = heroDoc();
  // The same name as the first layer, so the template "{layer}" maps both to "Layer 1.png". The
  // clash must be found before anything is written.
  addLayer(twoLayers, "Layer 1");
  const std::string plain = documentFileText(heroDoc());
  // Errors tied to one document start with its path, followed by "[cli]" when the ad-hoc recipe is
  // at fault for that document. Options that are wrong for any document, such as psd with a scale,
  // carry no path. In the first case "walk" exists, yet nothing may be written because "hero" does
  // not.
  const struct {
    std::optional<std::string> text;  // none: the host cannot read the file
    J changes;
    std::string err;
  } cases[] = {
      {documentFileText(walkRun), {{"recipes", J::array({"walk", "hero"})}},
       "/w/hero.quv: no recipe named 'hero' (saved: walk, run)"},
      {plain, {{"recipes", J::array({"hero"})}}, "/w/hero.quv: no recipe named 'hero' (saved: none)"},
      {plain, J::object(),
       "/w/hero.quv: no saved recipes \u2014 pass --kind png|gif|sequence|spritesheet|psd, or save a recipe in the app"},
      {documentFileText(hidden), {{"kind", "png"}, {"split", "layers"}},
       "/w/hero.quv [cli]: nothing to export (document has no visible image layer \u2014 nothing to export)"},
      {documentFileText(twoLayers), {{"kind", "png"}, {"split", "layers"}, {"template", "{layer}"}},
       "/w/hero.quv [cli]: two outputs would land on Layer 1.png"},
      {plain, {{"kind", "psd"}, {"scale", 2}}, "psd writes the whole document as one file: drop tag / split / scale"},
      {plain, {{"kind", "jpg"}}, "recipe.kind must be one of png | gif | sequence | spritesheet | psd"},
      {"{\"version\": 99}", {{"kind", "png"}}, "/w/hero.quv: not a readable .quv file"},
      {"{oops", {{"kind", "png"}}, "/w/hero.quv: the file is not JSON"},
      {std::nullopt, {{"kind", "png"}}, "/w/hero.quv: cannot read /w/hero.quv"},
  };
  for (const auto& c : cases) {
    FakeHost host(batchArgs({kHero}, c.changes));
    if (c.text) host.files[kHero] = *c.text;
    host.run();
    EXPECT_EQ(host.err(), c.err);
    EXPECT_EQ(host.code(), 1) << c.err;
    EXPECT_EQ(host.out(), "") << c.err;
    EXPECT_TRUE(host.writes.empty()) << c.err;
  }
}

TEST(BatchRun, RefusedWriteKeepsEarlierFilesListedAndStopsTheRest) {
  FakeHost host(batchArgs({kHero, "/w/later.quv"}, {{"kind", "sequence"}}));
  host.files[kHero] = documentFileText(heroDoc(5));
  host.files["/w/later.quv"] = documentFileText(heroDoc());
  // Five frames give writes 0 to 4, so index 3 is hero_004.png and hero_005.png is never tried.
  host.refusedWrite = 3;
  host.run();
  EXPECT_EQ(host.code(), 1);
  EXPECT_EQ(host.err(), "disk full");
  EXPECT_EQ(host.out(), "/w/hero_001.png\n/w/hero_002.png\n/w/hero_003.png");
  // The fourth write was the last; the later file, read ahead, was never written.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "batch_write_file"), 4);
  EXPECT_EQ(host.rels(), (Texts{"hero_001.png", "hero_002.png", "hero_003.png"}));
}

// Documents read and render side by side, but print and write in the order given: the
// first ones are the slowest to read here, and the unreadable one stops everything after it.
TEST(BatchRun, ManyDocumentsKeepTheirOrderAndTheFirstFailureStopsTheRest) {
  Texts paths;
  for (int i = 0; i < 24; ++i) paths.push_back("/w/d" + std::to_string(i) + ".quv");
  const std::string text = documentFileText(heroDoc());
  const struct {
    const char* name;
    std::optional<std::size_t> unreadable;
  } cases[] = {{"all readable", std::nullopt}, {"the 10th unreadable", 9}, {"the first unreadable", 0}};
  for (const auto& c : cases) {
    FakeHost host(batchArgs(paths, {{"kind", "png"}}));
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // An unset unreadable differs from every index, so in that case all documents get their
      // text.
      if (i != c.unreadable) host.files[paths[i]] = text;
      // The first three reads take 30, 20 and 10 ms, so they tend to finish in reverse order.
      if (i < 3) host.slowReads[paths[i]] = std::chrono::milliseconds(30 - 10 * static_cast<int>(i));
    }
    host.run();
    // The number of documents before the failing one: 24, 9 or 0. With index 9 the files d0.png to
    // d8.png are still written and listed.
    const std::size_t written = c.unreadable.value_or(paths.size());
    Texts expected;
    for (std::size_t i = 0; i < written; ++i) expected.push_back("/w/d" + std::to_string(i) + ".png");
    std::string out;
    for (const std::string& line : expected) out += (out.empty() ? "" : "\n") + line;
    EXPECT_EQ(host.out(), out) << c.name;
    EXPECT_EQ(host.code(), c.unreadable ? 1 : 0) << c.name;
    EXPECT_EQ(host.err(), c.unreadable ? paths[*c.unreadable] + ": cannot read " + paths[*c.unreadable] : "")
        << c.name;
    Texts rels;
    for (std::size_t i = 0; i < written; ++i) rels.push_back("d" + std::to_string(i) + ".png");
    EXPECT_EQ(host.rels(), rels) << c.name;
  }
}

// Documents behind a slow first one sync their files ahead of their turn; the files
// still take their names in order, a refusal met ahead of time ends the run in its turn,
// and nothing staged after it is ever given a name.
TEST(BatchRun, FilesStagedAheadAreNamedInOrderUpToTheFirstFailure) {
  const Texts paths{"/w/d0.quv", "/w/d1.quv", "/w/d2.quv", "/w/d3.quv"};
  const std::string text = documentFileText(heroDoc(3));
  const std::optional<std::string> refusals[] = {std::nullopt, "d2_002.png"};
  for (const std::optional<std::string>& refused : refusals) {
    FakeHost host(batchArgs(paths, {{"kind", "sequence"}}));
    for (const std::string& path : paths) host.files[path] = text;
    // While d0 holds the first turn, the others have time to render and stage their files.
    host.slowReads[paths[0]] = std::chrono::milliseconds(100);
    host.refusedFile = refused;
    host.run();
    Texts expected;
    for (int d = 0; d < 4; ++d)
      for (int f = 1; f <= 3; ++f) {
        const std::string rel = "d" + std::to_string(d) + "_00" + std::to_string(f) + ".png";
        // Leaves only the frame loop, so the files of d3 are still added after the refused
        // d2_002.png.
        if (rel == refused) break;
        expected.push_back(rel);
      }
    // Three files of d0, three of d1 and d2_001.png make 7; this drops the d3 files added above.
    if (refused) expected.resize(7);
    EXPECT_EQ(host.rels(), expected);
    EXPECT_EQ(host.code(), refused ? 1 : 0);
    EXPECT_EQ(host.err(), refused ? "refused d2_002.png" : "");
    // How many files get staged depends on timing, so the test asks only for some.
    EXPECT_GT(std::count(host.calls.begin(), host.calls.end(), "batch_stage_file"), 0);
    // After a refusal, files staged for later documents may stay behind uncommitted, so this holds
    // for the full run only.
    if (!refused) EXPECT_TRUE(host.staged.empty());
  }
}

// A document with more files than may be staged at once keeps the rest in memory and
// writes them in its turn.
TEST(BatchRun, StagesAtMostSixtyFourFilesAtOnce) {
  FakeHost host(batchArgs({"/w/a.quv", "/w/b.quv"}, {{"kind", "sequence"}}));
  host.files["/w/a.quv"] = documentFileText(heroDoc());
  host.files["/w/b.quv"] = documentFileText(heroDoc(100));
  // Long enough for b to fill all 64 staging places while a is still being read; the exact counts
  // below depend on that.
  host.slowReads["/w/a.quv"] = std::chrono::milliseconds(300);
  host.run();
  ASSERT_EQ(host.writes.size(), 101u) << host.err();
  EXPECT_EQ(host.rels()[1], "b_001.png");
  EXPECT_EQ(host.rels()[100], "b_100.png");
  EXPECT_EQ(host.mostStaged, 64u);
  // The direct writes are the one file of a and the 36 files of b that found no staging place, 37
  // in all.
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "batch_write_file"), 101 - 64);
}

TEST(BatchRun, OutputRootAndTitleComeFromThePath) {
  // The root is the folder of the document, cut at the last separator of either kind. A drive or
  // share root keeps its trailing separator, because "C:" alone means the current folder on that
  // drive. Only the last extension is dropped, so "hero.final.quv" keeps "hero.final" as its
  // title.
  const struct {
    std::string path, root, rel;
  } cases[] = {
      {"/w/hero.final.quv", "/w", "hero.final.png"},
      {"/hero.quv", "/", "hero.png"},
      {"C:\\hero.quv", "C:\\", "hero.png"},
      {"C:\\w\\hero.quv", "C:\\w", "hero.png"},
      {"\\\\?\\C:\\hero.quv", "\\\\?\\C:\\", "hero.png"},
      {"\\\\?\\C:\\w\\x\\hero.quv", "\\\\?\\C:\\w\\x", "hero.png"},
      {"\\\\?\\UNC\\srv\\share\\hero.quv", "\\\\?\\UNC\\srv\\share\\", "hero.png"},
      {"\\\\srv\\share\\hero.quv", "\\\\srv\\share\\", "hero.png"},
      {"\\\\srv\\share\\d\\hero.quv", "\\\\srv\\share\\d", "hero.png"},
      {"/w/mixed\\hero.quv", "/w/mixed", "hero.png"},
  };
  const std::string text = documentFileText(heroDoc());
  for (const auto& c : cases) {
    FakeHost host(batchArgs({c.path}, {{"kind", "png"}}));
    host.files[c.path] = text;
    host.run();
    ASSERT_EQ(host.writes.size(), 1u) << c.path << ": " << host.err();
    EXPECT_EQ(host.writes[0].root, c.root) << c.path;
    EXPECT_EQ(host.writes[0].rel, c.rel) << c.path;
  }
}

// Equal names from different inputs are no clash, unlike two equal outputs within one document:
// both writes go ahead and the path is listed twice.
TEST(BatchRun, OneOutFolderTakesEveryInputAndListsEachWrite) {
  FakeHost host(batchArgs({"/a/hero.quv", "/b/hero.quv"}, {{"kind", "png"}, {"out", "/o"}}));
  host.files["/a/hero.quv"] = documentFileText(heroDoc());
  host.files["/b/hero.quv"] = documentFileText(heroDoc());
  host.run();
  ASSERT_EQ(host.writes.size(), 2u);
  EXPECT_EQ(host.writes[0].root, "/o");
  EXPECT_EQ(host.writes[1].root, "/o");
  EXPECT_EQ(host.out(), "/o/hero.png\n/o/hero.png");
}

TEST(BatchRun, DeclinesWhenThisStartIsNoBatch) {
  EXPECT_FALSE(runBatchMode(InvokeCommand{}));

  // The nullptr becomes JSON null as the batch arguments. These cases call runBatchMode directly,
  // because run() expects a batch that finishes.
  FakeHost normal(nullptr);
  EXPECT_FALSE(runBatchMode(normal.invoke()));
  EXPECT_EQ(normal.calls, Texts{"batch_args"});

  FakeHost failing(nullptr);
  failing.argsReply = CommandReply::failure("unknown command");
  EXPECT_FALSE(runBatchMode(failing.invoke()));
  EXPECT_TRUE(failing.finishes.empty());
}

// A small cousin of the benchmark's document: a striped disc crossing 12 frames of 40 x 30
// in 15 colours, with a tag and a slice; frames 9 to 11 show the cels of frames 0 to 2.
Document discDoc() {
  Document doc = test::emptyDocument(40, 30);
  // Each multiple leaves the low byte zero, and the OR then sets it to full alpha: i = 1 gives
  // 0x102030FF, i = 15 gives 0xF1E2D0FF, still within 32 bits.
  for (int i = 1; i < 16; ++i) doc.palette->colors.push_back(0x10203000u * static_cast<unsigned>(i) | 0xff);
  const std::string layer = test::addLayer(doc, newId("layer"), "Layer 1")->id;
  for (int f = 0; f < 12; ++f) {
    const std::string frame = "f" + std::to_string(f);
    test::addFrame(doc, frame, 40 + 10 * f);
    // Frame 9 links to f0, 10 to f1 and 11 to f2, whose cels were stored earlier in this loop.
    if (f >= 9) {
      test::linkCel(doc, layer, "f" + std::to_string(f - 9), frame);
      continue;
    }
    // The disc has its centre at x = 12 + 2f, y = 15 and covers squared distances below 100; other
    // pixels stay 0. Colours run from 1 to 15: in frame 0 the pixel at (12, 15) gets 1 + (4 + 5 +
    // 0) % 15 = 10.
    Pixels px(40 * 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        if ((x - 12 - 2 * f) * (x - 12 - 2 * f) + (y - 15) * (y - 15) < 100)
          px[static_cast<std::size_t>(y * 40 + x)] = static_cast<std::uint8_t>(1 + (x / 3 + y / 3 + f) % 15);
    test::putCel(doc, layer, frame, std::move(px));
  }
  addTag(doc, "walk");
  doc.slices.push_back(Slice{"s1", "hit", 5, -2, 10, 12, true});
  return doc;
}

// FNV-1a: XOR first, then multiply. The product is meant to wrap at 64 bits, which unsigned
// arithmetic guarantees.
std::uint64_t fnv1a64(const Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

// The bytes of every sheet (palette PNGs) and its JSON stay exactly as they were when the
// batch made them from one whole RGBA image: any change to how the pixels reach the
// encoder must not show.
TEST(BatchRun, SheetFilesKeepTheirBytes) {
  Document doc = discDoc();
  ExportRecipe plain = savedRecipe("sheet", "spritesheet");
  ExportRecipe big = savedRecipe("big", "spritesheet");
  big.scale = 2;
  // Its own template keeps this sheet from sharing the name disc.png with the plain one; the strip
  // below does the same.
  big.templ = "{title}_big";
  big.sheet = SheetOptions{std::nullopt, SheetWrap{"columns", 3, std::nullopt}, 1, true, "array"};
  ExportRecipe strip = savedRecipe("strip", "spritesheet");
  strip.templ = "{title}_strip";
  strip.sheet = SheetOptions{"vstrip", std::nullopt, 2, std::nullopt, std::nullopt};
  // Without its JSON the strip adds one file, so the four recipes give 2 + 2 + 1 + 1 = 6.
  strip.writeJson = false;
  doc.exports = std::vector<ExportRecipe>{plain, big, strip, savedRecipe("gif", "gif")};
  FakeHost host(batchArgs({"/w/disc.quv"}));
  host.files["/w/disc.quv"] = documentFileText(doc);
  host.run();
  ASSERT_EQ(host.code(), 0) << host.err();
  ASSERT_EQ(host.rels(), (Texts{"disc.png", "disc.json", "disc_big.png", "disc_big.json", "disc_strip.png", "disc.gif"}));
  // In the order of the names above, without the GIF. A deliberate change to the sheet layout, the
  // PNG encoding or the JSON text needs new values here; a failing check prints the actual hash in
  // hex.
  const std::vector<std::uint64_t> pinned{0x6e2adfba028a03c6, 0xcd45edd9eaae01ad, 0xd74d0bb7f091e429,
                                          0xe330bd86467a938f, 0x79b6908b35687b4e};
  for (std::size_t i = 0; i < pinned.size(); ++i)
    EXPECT_EQ(fnv1a64(host.writes[i].bytes), pinned[i]) << host.writes[i].rel << std::hex << " 0x" << fnv1a64(host.writes[i].bytes);
  // The GIF's own bytes belong to its writer; the batch hands them on untouched.
  EXPECT_EQ(host.writes[5].bytes, encodeDocumentGif(documentWithVariant(doc)).value());

  // The benchmark's own document: a 1600 x 1600 sheet written in many compressed chunks.
  Document anim = bench::animatedDocument();
  anim.exports = std::vector<ExportRecipe>{plain};
  FakeHost animHost(batchArgs({"/w/anim.quv"}));
  animHost.files["/w/anim.quv"] = documentFileText(anim);
  animHost.run();
  ASSERT_EQ(animHost.writes.size(), 2u) << animHost.err();
  EXPECT_EQ(fnv1a64(animHost.writes[0].bytes), 0x16a4b3a6dddb4ca9u) << std::hex << fnv1a64(animHost.writes[0].bytes);
  EXPECT_EQ(fnv1a64(animHost.writes[1].bytes), 0x9dc4f857c86ab399u) << std::hex << fnv1a64(animHost.writes[1].bytes);
}

}  // namespace
}  // namespace dad
