// One saved recipe run by the window, by an agent and by batch mode: all three write the
// same files with the same bytes, so a change to one path that the others miss shows here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/batch/batch_run.h"
#include "editor/formats/document/document_file.h"
#include "editor/mcp/document_host.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/ui/export_commands.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"
#include "tests/ui/ui_fixture.h"

namespace dad {
namespace {

using Files = std::map<std::string, std::string>;  // path beside the document -> bytes

// Inverse of recipe(): an unset optional leaves its key out instead of writing null, so the text
// shows just what the recipe chose. Used here to label failures.
Json recipeJson(const ExportRecipe& r) {
  Json j{{"name", r.name}, {"kind", r.kind}};
  if (r.tag) j["tag"] = *r.tag;
  if (r.split) j["split"] = *r.split;
  if (r.scale) j["scale"] = *r.scale;
  if (r.templ) j["template"] = *r.templ;
  if (r.dir) j["dir"] = *r.dir;
  if (r.writeJson) j["writeJson"] = *r.writeJson;
  if (r.psdFrames) j["psdFrames"] = *r.psdFrames;
  return j;
}

// A missing name or kind throws through at(). The other keys are optional and stay unset when
// absent, which keeps an explicit "writeJson": false distinct from no choice at all.
ExportRecipe recipe(const Json& j) {
  ExportRecipe r;
  r.name = j.at("name").get<std::string>();
  r.kind = j.at("kind").get<std::string>();
  if (j.contains("tag")) r.tag = j["tag"].get<std::string>();
  if (j.contains("split")) r.split = j["split"].get<std::string>();
  if (j.contains("scale")) r.scale = j["scale"].get<int>();
  if (j.contains("template")) r.templ = j["template"].get<std::string>();
  if (j.contains("dir")) r.dir = j["dir"].get<std::string>();
  if (j.contains("writeJson")) r.writeJson = j["writeJson"].get<bool>();
  if (j.contains("psdFrames")) r.psdFrames = j["psdFrames"].get<std::string>();
  return r;
}

// Three frames over two layers, a tag over the last two, a sheet that merges duplicates.
Document artwork(const std::vector<ExportRecipe>& recipes) {
  // The canvas is 3 by 2, so each cel below must list six values.
  Document doc = test::emptyDocument(3, 2);
  test::addLayer(doc, "l1", "back");
  test::addLayer(doc, "l2", "front");
  test::addFrames(doc, {"f1", "f2", "f3"});
  doc.palette->colors = {0, 0xff0000ff, 0x00ff00ff};
  test::putCel(doc, "l1", "f1", Pixels{1, 1, 0, 0, 2, 0});
  // Same pixels as f1, and the front layer has no cel in either frame, so f1 and f2 are
  // duplicates; only f2 lies inside the tag.
  test::putCel(doc, "l1", "f2", Pixels{1, 1, 0, 0, 2, 0});
  test::putCel(doc, "l2", "f3", Pixels{0, 2, 2, 1, 0, 0});
  auto tag = std::make_shared<FrameTag>();
  tag->id = "t1";
  tag->name = "walk";
  tag->fromFrameId = "f2";
  tag->toFrameId = "f3";
  doc.tags.push_back(tag);
  // The agent and batch routes pass just a recipe's name, so the recipes have to be stored in the
  // document to be found.
  doc.exports = recipes;
  return doc;
}

Files byWindow(const Document& doc, const ExportRecipe& r) {
  test::UiFixture ui;
  test::FakeHost host;
  FileIo io(FileIoContext{host.services(), {}, {}, {}, {}});
  std::vector<std::string> errors;
  // The braces fill the members by position, so their order matters. The title "hero" and the path
  // /art/hero.quv agree with the path given to the other two routes; otherwise names built from
  // {title} could differ.
  ExportCommands c{ui.s(), io, nullptr, [](std::string_view key, const std::vector<std::string>&) { return std::string(key); },
                   [&](const std::string& t, bool error) { if (error) errors.push_back(t); },
                   {}, WriteProgress{ui.clock.scheduler(), [](bool) {}}, [] { return std::string("tab-1"); },
                   [] { return std::string("hero"); }, [] { return std::optional<std::string>("/art/hero.quv"); },
                   [](std::unique_ptr<Editor>) {}, {}};
  // The document reaches the export only through this editor, so it is attached before the recipe
  // runs.
  ui.s().attachEditor(std::make_shared<Editor>(doc), std::nullopt);
  runRecipe(c, r, false);
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  Files out;
  // Dropping the five characters of "/art/" turns "/art/out/x.png" into "out/x.png", the relative
  // form the other routes report. A file written elsewhere is left out and would show as a
  // difference.
  for (const auto& [path, bytes] : host.files)
    if (path.starts_with("/art/")) out[path.substr(5)] = bytes;
  return out;
}

Files byAgent(const Document& doc, const ExportRecipe& r) {
  Files out;
  InvokeCommand invoke = [&](std::string_view name, const Json& args) {
    EXPECT_EQ(name, "agent_write_file");
    // The bytes arrive as a JSON binary value; get_binary() throws for any other type.
    const auto& bytes = args.at("bytes").get_binary();
    const std::string rel = args.at("rel").get<std::string>();
    out[rel] = std::string(bytes.begin(), bytes.end());
    return CommandReply::success("/art/" + rel);
  };
  exportAgentFiles(doc, "/art/hero.quv", Json{{"recipe", r.name}}, invoke);
  return out;
}

Files byBatch(const Document& doc, const ExportRecipe& r) {
  Files out;
  // Inner braces around one string make a one-element array, so files and recipes are lists. The
  // json flag stays true even for "bare", whose own writeJson is false.
  const Json args{{"files", {"/art/hero.quv"}}, {"recipes", {r.name}}, {"kind", nullptr}, {"tag", nullptr},
                  {"split", nullptr}, {"scale", nullptr}, {"template", nullptr}, {"dir", nullptr},
                  {"json", true}, {"out", nullptr}, {"list", false}};
  // Starts at -1 so that a run that never calls batch_finish fails the check for 0.
  int code = -1;
  InvokeCommand invoke = [&](std::string_view name, const Json& a) {
    if (name == "batch_args") return CommandReply::success(args);
    // Unlike the other routes, batch mode gets the document as file text, so the comparison also
    // depends on saving and loading keeping the artwork and its recipes.
    if (name == "agent_read_quv") return CommandReply::success(documentFileText(doc));
    if (name == "batch_write_file") {
      const auto& bytes = a.at("bytes").get_binary();
      const std::string rel = a.at("rel").get<std::string>();
      out[rel] = std::string(bytes.begin(), bytes.end());
      return CommandReply::success("/art/" + rel);
    }
    if (name == "batch_finish") code = a.at("code").get<int>();
    return CommandReply::success();
  };
  EXPECT_TRUE(runBatchMode(invoke));
  EXPECT_EQ(code, 0);
  return out;
}

TEST(ExportPaths, TheWindowAnAgentAndBatchModeWriteTheSameBytesForEveryKind) {
  const Json recipes[] = {
      {{"name", "still"}, {"kind", "png"}, {"split", "layers"}, {"scale", 2}},
      {{"name", "loop"}, {"kind", "gif"}, {"tag", "walk"}},
      {{"name", "frames"}, {"kind", "sequence"}, {"split", "tags"}, {"template", "{title}-{tag}-{frame0}"}},
      {{"name", "sheet"}, {"kind", "spritesheet"}, {"dir", "out/sheets"}, {"scale", 4}},
      {{"name", "bare"}, {"kind", "spritesheet"}, {"writeJson", false}},
      {{"name", "layers"}, {"kind", "psd"}, {"psdFrames", "groups"}},
  };
  std::vector<ExportRecipe> saved;
  for (const Json& j : recipes) saved.push_back(recipe(j));
  const Document doc = artwork(saved);
  for (const ExportRecipe& r : saved) {
    SCOPED_TRACE(recipeJson(r).dump());
    const Files window = byWindow(doc, r);
    // Without this, three routes that all wrote nothing would compare equal.
    EXPECT_FALSE(window.empty());
    // Comparing the maps checks the set of relative paths as well as the bytes, with the window's
    // result as the reference for both other routes.
    EXPECT_EQ(window, byAgent(doc, r));
    EXPECT_EQ(window, byBatch(doc, r));
  }
}

}  // namespace
}  // namespace dad
