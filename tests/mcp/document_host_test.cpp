/*
 * Drives a document host through opening, finding, saving and exporting documents, with the tabs,
 * file flows and shell all in memory. HostFixture routes file requests from FileIo into a FakeHost
 * shell, and the flows and the host work on one TabList, so a call's effect shows both in the tabs
 * and in the shell's files and writes. Failures come back as std::runtime_error, whose text
 * messageOf and refusal return for exact comparison. The fixture starts with "tab-1" already saved
 * as /art/hero.quv, because saves and exports take their folder and file stem from that path.
 */
#include "editor/mcp/document_host.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/document/document_file.h"
#include "editor/state/files/editor_factories.h"
#include "editor/mcp/mcp_bridge.h"
#include "editor/mcp/tab_document_host.h"
#include "tests/mcp/mcp_fixture.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using test::FakeHost;
using Strings = std::vector<std::string>;

// Two frames and two layers named "a", so a split by layers collides.
Document artwork(int width = 4, int height = 4) {
  Document doc = test::emptyDocument(width, height);
  test::addFrames(doc, {"f1", "f2"});
  test::addLayer(doc, "l1", "a");
  test::addLayer(doc, "l2", "a");
  doc.palette->colors = {0, 0xff0000ff};
  // One value per canvas pixel: the default 4 by 4 canvas gives 16 entries.
  Pixels pixels(static_cast<std::size_t>(width * height), 1);
  // Only "l1" gets cels, the same pixels in both frames; "l2" stays without any and is there for
  // its duplicate name.
  test::putCel(doc, "l1", "f1", pixels);
  test::putCel(doc, "l1", "f2", pixels);
  // The one saved recipe, run by name in the planner test and listed there when an unknown recipe
  // is refused.
  ExportRecipe walk;
  walk.name = "walk";
  walk.kind = "gif";
  doc.exports = std::vector<ExportRecipe>{walk};
  return doc;
}

// The window's tabs and file flows over a shell in memory that also reads documents
// for agents.
struct HostFixture {
  // Members are initialised in declaration order, and each later one uses an earlier one: io needs
  // shell, flows needs io and tabs, and host needs flows. Keep this order when adding members.
  FakeHost shell;
  int reads = 0;  // documents the host handed over whole
  FileIo io{[this] {
    FileIoContext ctx;
    ctx.host = shell.services();
    // Copied before invoke is replaced, so that other commands can be passed on. Calling
    // ctx.host.invoke from inside the wrapper would lead back to the wrapper.
    auto inner = ctx.host.invoke;
    ctx.host.invoke = [this, inner](std::string_view name, const Json& args) {
      if (name != "agent_read_quv" && name != "agent_check_quv") return inner(name, args);
      const std::string path = args.at("path").get<std::string>();
      // The shell applies its own path rule, with a text unlike openDocument's, so a test can tell
      // which of the two refused: "art/hero.quv" gets as far as this check, "/art/hero.psd" does
      // not.
      if (path.empty() || path[0] != '/' || !path.ends_with(".quv"))
        return CommandReply::failure("path must be an absolute path to a .quv file");
      auto it = shell.files.find(path);
      if (it == shell.files.end()) return CommandReply::failure("No such file or directory");
      // A check proves the file is there without handing over its text, so it does not count as a
      // read.
      if (name == "agent_check_quv") return CommandReply::success();
      ++reads;
      return CommandReply::success(it->second);
    };
    return ctx;
  }()};
  TabList tabs{editorFromDocument(artwork()), TabContext{}};
  FileFlows flows{[this] {
    FileFlowContext ctx{io, tabs, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    return ctx;
  }()};
  DocumentHost host = documentHostOver(flows);

  // The first tab, saved as /art/hero.quv.
  HostFixture() { markSaved(tabs, "tab-1", "/art/hero.quv", tabs.tabs[0].editor->revision()); }

  // The id must name an open tab, as the result of findTab is dereferenced unchecked.
  Editor& editor(const std::string& id) { return *findTab(tabs, id)->editor; }
  // Passing nullopt for the document id selects the active tab, which is "tab-1" unless a test
  // opens or activates another.
  Json exportFile(const Json& params) { return host.exportFile(std::nullopt, params); }
  std::string refusal(const Json& params) {
    try {
      exportFile(params);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    // Returned when the export went through, so a case that expects a refusal fails with a
    // readable difference. Exceptions other than std::runtime_error are not caught and fail the
    // test themselves.
    return "(no refusal)";
  }
};

std::string messageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no refusal)";
}

TEST(DocumentHost, TheStemIsTheCleanedFileName) {
  // Both slash styles separate folders, and only the final .quv is dropped, so "walk.cycle.quv"
  // keeps its inner dot. A name with nothing before the extension becomes "untitled", and a colon
  // turns into an underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\art\\hero.quv", "hero"}, {"/art/walk.cycle.quv", "walk.cycle"}, {"/art/.quv", "untitled"},
      {"/art/a:b.quv", "a_b"},       {"hero", "hero"},
  };
  for (const auto& [path, stem] : cases) EXPECT_EQ(documentStem(path), stem) << path;
}

TEST(DocumentHost, OpensQuvFilesAsOrdinaryTabsOnce) {
  HostFixture f;
  // At 3 by 2 this document differs from the 4 by 4 one in the first tab.
  f.shell.files["/art/walk.quv"] = documentFileText(artwork(3, 2));
  const Json opened = f.host.openDocument("/art/walk.quv");
  EXPECT_EQ(opened, Json::parse(R"({"documentId":"tab-2","path":"/art/walk.quv","alreadyOpen":false})"));
  EXPECT_EQ(f.tabs.activeTabId, "tab-2");
  EXPECT_EQ(f.tabs.tabs[1].title, "walk.quv");
  EXPECT_FALSE(isTabDirty(f.tabs.tabs[1]));

  // The edit makes the tab differ from its file. If the second open replaced the document, the
  // dirty flag checked below would be gone.
  f.editor("tab-2").touch();
  activateTab(f.tabs, "tab-1");
  const Json again = f.host.openDocument("/art/walk.quv");
  EXPECT_EQ(again["documentId"], "tab-2");
  EXPECT_EQ(again["alreadyOpen"], true);
  EXPECT_EQ(f.tabs.activeTabId, "tab-2");
  EXPECT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_TRUE(isTabDirty(f.tabs.tabs[1])) << "the open tab keeps its document";
  EXPECT_EQ(f.reads, 1) << "the shown document is not read again";

  // The file must still be readable, with the read's own words when it is not.
  f.shell.files.erase("/art/walk.quv");
  // With the first tab active again, a failed open that still switched tabs would be noticed.
  activateTab(f.tabs, "tab-1");
  EXPECT_EQ(messageOf([&] { f.host.openDocument("/art/walk.quv"); }), "No such file or directory");
  EXPECT_EQ(f.tabs.activeTabId, "tab-1");
  EXPECT_EQ(f.tabs.tabs.size(), 2u);
}

TEST(DocumentHost, RefusedOpensLeaveTheTabsAsTheyWere) {
  HostFixture f;
  // Four ways for a file to be unusable: text that is not JSON, JSON without any document fields,
  // a real document cut off after two thirds, and a well-formed one with a width of 5000. All end
  // in the same message.
  f.shell.files["/art/broken.quv"] = "{ not json";
  f.shell.files["/art/empty.quv"] = "{}";
  const std::string whole = documentFileText(artwork(3, 2));
  f.shell.files["/art/cut.quv"] = whole.substr(0, whole.size() * 2 / 3);
  f.shell.files["/art/wide.quv"] = R"({"version":4,"width":5000,"height":2,"layers":[],"cels":[]})";
  // The first three never reach the shell: openDocument itself refuses another extension, an
  // upper-case .QUV, and a value that is not a string. The next two carry the shell's own words
  // through unchanged.
  const std::pair<Json, const char*> cases[] = {
      {"/art/hero.QUV", "openDocument takes an absolute path to a .quv file (psd/ase need the GUI import flow)"},
      {"/art/hero.psd", "openDocument takes an absolute path to a .quv file (psd/ase need the GUI import flow)"},
      {42, "openDocument takes an absolute path to a .quv file (psd/ase need the GUI import flow)"},
      {"art/hero.quv", "path must be an absolute path to a .quv file"},
      {"/art/missing.quv", "No such file or directory"},
      // Agents match these texts: the path, nothing after it.
      {"/art/broken.quv", "failed to parse .quv file: /art/broken.quv"},
      {"/art/cut.quv", "failed to parse .quv file: /art/cut.quv"},
      {"/art/empty.quv", "failed to parse .quv file: /art/empty.quv"},
      {"/art/wide.quv", "failed to parse .quv file: /art/wide.quv"},
  };
  for (const auto& [path, message] : cases) {
    // A plain reference for the lambda to capture, since capturing a structured binding is not
    // allowed before C++20.
    const Json& p = path;
    EXPECT_EQ(messageOf([&] { f.host.openDocument(p); }), message) << p.dump();
    // The cases share one fixture, so this is checked after each of them, and a refusal that left
    // a tab behind is pinned to its own path.
    EXPECT_EQ(f.tabs.tabs.size(), 1u);
  }
}

// An agent's open reads and builds the file aside (a fixture whose reading waits until
// it is let go): the window answers other requests meanwhile, and the open's own answer
// comes when the tab is there. One that fails there says why and leaves the tabs alone.
TEST(DocumentHost, AnAgentsOpenRunsAsideWhileOtherRequestsAreAnswered) {
  HostFixture f;
  test::McpFixture m;
  // The bridge fetches its document host through getHost, which returns the address of this
  // member. Assigning here sends the open tool to f's tabs, while describe still answers from m's
  // own editing state.
  m.documents = f.host;
  f.shell.files["/art/walk.quv"] = documentFileText(artwork(3, 2));
  const std::string whole = f.shell.files["/art/walk.quv"];
  // Losing its last nine characters leaves the JSON unclosed, so the file can be read but not
  // parsed.
  f.shell.files["/art/cut.quv"] = whole.substr(0, whole.size() - 9);
  // From here on, work meant to run aside waits in the shell until runHeldAside is called.
  f.shell.holdAside = true;
  // Answers are kept in order of arrival, which need not be the order of the requests.
  std::vector<std::pair<std::uint64_t, Json>> answers;
  const McpRespond respond = [&](std::uint64_t id, const Json& answer) { answers.emplace_back(id, answer); };
  const auto open = [&](std::uint64_t id, const char* path) {
    answerMcpRequest(m.host, m.services,
                     Json{{"id", id}, {"method", "callTool"},
                          {"params", {{"name", "quv_open_document"}, {"args", {{"path", path}}}}}},
                     respond);
  };

  open(1, "/art/walk.quv");
  EXPECT_TRUE(answers.empty());
  answerMcpRequest(m.host, m.services, Json{{"id", 2}, {"method", "describe"}}, respond);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, 2u);
  // 32 is the default width of McpFixture's own document; f's documents are 4 and 3 wide.
  EXPECT_EQ(answers[0].second["result"]["width"], 32);
  EXPECT_EQ(f.tabs.tabs.size(), 1u);

  f.shell.runHeldAside();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].first, 1u);
  // The tool's result is JSON carried as text inside a content block, so it has to be parsed a
  // second time.
  EXPECT_EQ(Json::parse(test::McpFixture::text(answers[1].second["result"]))["documentId"], "tab-2");
  ASSERT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(f.tabs.tabs[1].editor->doc().width, 3);

  // The second path does not exist, yet it gets no early answer: finding that out is part of the
  // work held aside.
  open(3, "/art/cut.quv");
  open(4, "/art/missing.quv");
  EXPECT_EQ(answers.size(), 2u) << "even the host's read of the file runs aside";
  f.shell.runHeldAside();
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[2].first, 3u);
  // A failed open is still answered with a tool result, whose text is the exception's message
  // after "Error: ".
  EXPECT_EQ(test::McpFixture::text(answers[2].second["result"]), "Error: failed to parse .quv file: /art/cut.quv");
  EXPECT_EQ(answers[3].first, 4u);
  EXPECT_EQ(test::McpFixture::text(answers[3].second["result"]), "Error: No such file or directory");
  EXPECT_EQ(f.tabs.tabs.size(), 2u);
  EXPECT_EQ(f.tabs.activeTabId, "tab-2");
}

TEST(DocumentHost, FindsTabsByIdOrTheActiveOne) {
  HostFixture f;
  // Adds "tab-2", untitled and active, so an omitted id and "tab-1" now lead to different
  // documents.
  newTab(f.tabs);
  EXPECT_EQ(f.host.getEditorById("tab-1")->path, "/art/hero.quv");
  EXPECT_FALSE(f.host.getEditorById("tab-1")->active);
  EXPECT_TRUE(f.host.getEditorById("tab-2")->active);
  // Looking up an unknown id gives an empty result; it is saving and exporting that turn this into
  // an error listing the open ids.
  EXPECT_FALSE(f.host.getEditorById("tab-9"));

  EXPECT_EQ(messageOf([&] { f.host.saveDocument(Json("tab-9"), std::nullopt); }),
            "unknown documentId: tab-9 (open documents: tab-1, tab-2 \u2014 see quv_describe.tabs)");
  // An explicit null is not the same as an omitted id. It is refused as an unknown id and does not
  // fall back to the active tab.
  EXPECT_EQ(messageOf([&] { f.host.exportFile(Json(nullptr), Json::object()); }),
            "unknown documentId: null (open documents: tab-1, tab-2 \u2014 see quv_describe.tabs)");
  EXPECT_EQ(messageOf([&] { f.host.saveDocument(std::nullopt, std::nullopt); }),
            "document has never been saved \u2014 it has no path. Ask the user to save it first (File > Save)")
      << "no id: the active, untitled tab";
  EXPECT_EQ(messageOf([&] { f.host.exportFile(std::nullopt, Json{{"kind", "png"}}); }),
            "exports land next to the .quv \u2014 save the document first (File > Save), then export");
}

TEST(DocumentHost, SavesOnlyOverWorkTheUserCheckpointed) {
  HostFixture f;
  Editor& editor = f.editor("tab-1");
  const Json tab1 = "tab-1";
  EXPECT_EQ(f.host.saveDocument(tab1, std::nullopt), Json::parse(R"({"path":"/art/hero.quv"})"))
      << "a clean tab no agent touched";
  EXPECT_EQ(f.shell.writes, Strings{"/art/hero.quv"});

  editor.touch();  // the user
  // The second argument of saveDocument is the revision at which an agent first touched the
  // document, or nullopt if none did. Here the user's edit lies between the last save and that
  // revision, so saving would write it out unasked.
  const std::int64_t touched = editor.revision();  // an agent's first touch
  editor.touch();  // the agent
  const char* guard =
      "document has unsaved changes the user made before this session touched it \u2014 ask the user to save (or "
      "discard) them first; overwriting now would commit work they have not checkpointed";
  EXPECT_EQ(messageOf([&] { f.host.saveDocument(tab1, touched); }), guard);
  EXPECT_EQ(messageOf([&] { f.host.saveDocument(tab1, std::nullopt); }), guard);
  // Still just the write from the first save, so neither refusal reached the file.
  EXPECT_EQ(f.shell.writes.size(), 1u);

  markSaved(f.tabs, "tab-1", "/art/hero.quv", editor.revision());  // the user saves
  editor.touch();                                                   // and draws on
  // The same `touched` value passes now, because the user's save covers everything up to it. Later
  // edits, even the user's own, no longer block the agent.
  EXPECT_EQ(f.host.saveDocument(tab1, touched)["path"], "/art/hero.quv");
  EXPECT_FALSE(isTabDirty(f.tabs.tabs[0]));

  f.shell.unwritable.insert("/art/hero.quv");
  editor.touch();
  EXPECT_EQ(messageOf([&] { f.host.saveDocument(tab1, touched); }), "save failed: Permission denied");
  // A failed write must not mark the tab as saved, or the unsaved work would look stored.
  EXPECT_TRUE(isTabDirty(f.tabs.tabs[0]));
  EXPECT_EQ(f.shell.prefixes(), Strings{"Failed to save file:"});
}

TEST(DocumentHost, SaysWhyANameWithAControlCharacterCannotBeSaved) {
  HostFixture f;
  // markSaved gives the tab this path without writing a file. In the literal, the hex escape ends
  // at "1b" because "r" is not a hex digit.
  markSaved(f.tabs, "tab-1", "/art/he\x1bro.quv", f.editor("tab-1").revision());
  EXPECT_EQ(messageOf([&] { f.host.saveDocument(Json("tab-1"), std::nullopt); }),
            "cannot save he\x1bro.quv: its file name holds a control character (U+0000 to U+001F or U+007F), "
            "which no save writes \u2014 ask the user to save it under another name (File > Save As)");
  // The refusal comes before the shell is asked for a write or a dialog.
  EXPECT_TRUE(f.shell.writes.empty());
  EXPECT_TRUE(f.shell.dialogs.empty());
}

TEST(DocumentHost, DirectExportsLandBesideTheDocument) {
  HostFixture f;
  EXPECT_EQ(f.exportFile({{"kind", "png"}}), Json::parse(R"({"written":["/art/hero.png"]})"));
  // A PNG file begins with a non-ASCII byte followed by the letters "PNG", hence the offset of 1.
  EXPECT_EQ(f.shell.files["/art/hero.png"].substr(1, 3), "PNG");
  EXPECT_EQ(f.exportFile({{"kind", "png"}, {"to", "sub/dir/x.png"}, {"frameId", "f2"}, {"scale", 2}})["written"],
            Json::array({"/art/sub/dir/x.png"}));
  // The document has no tag called "walk": the name only shapes the file name, while frameIds
  // picks the single frame.
  EXPECT_EQ(f.exportFile({{"kind", "gif"}, {"tagName", "walk"}, {"frameIds", {"f2"}}}),
            Json::parse(R"({"written":["/art/hero_walk.gif"],"frames":1})"));
  // For a sequence, 'to' is a folder. The files in it keep the document's stem and are numbered
  // from 001.
  EXPECT_EQ(f.exportFile({{"kind", "sequence"}, {"to", "seq"}})["written"],
            Json::array({"/art/seq/hero_001.png", "/art/seq/hero_002.png"}));
  // Two frames of 4 by 4 laid out in one row give a sheet of 8 by 4.
  EXPECT_EQ(f.exportFile({{"kind", "spritesheet"}, {"sheet", {{"layout", "hstrip"}}}}),
            Json::parse(R"({"written":["/art/hero.png","/art/hero.json"],"width":8,"height":4,"frames":2})"));
  // The JSON names its image by file name alone, without the folder.
  EXPECT_EQ(Json::parse(f.shell.files["/art/hero.json"])["meta"]["image"], "hero.png");
  EXPECT_EQ(f.exportFile({{"kind", "spritesheet"}, {"to", "s/x.png"}, {"writeJson", false}})["written"],
            Json::array({"/art/s/x.png"}));
}

TEST(DocumentHost, AutotileExportsWriteTheirSideFilesInOrder) {
  HostFixture f;
  // The new size is 2 by 3 tiles of 4 pixels, which matches the tile size reported below.
  f.tabs.tabs[0].editor->reset(artwork(8, 12));
  markSaved(f.tabs, "tab-1", "/art/hero.quv", f.tabs.tabs[0].editor->revision());
  const Json result = f.exportFile({{"kind", "autotile"}, {"godot", true}, {"tiled", true}, {"spacing", 1}});
  EXPECT_EQ(result["written"], Json::array({"/art/hero-autotile.png", "/art/hero-autotile.json",
                                            "/art/hero-autotile.tres", "/art/hero-autotile.tsx"}));
  EXPECT_EQ(result["tile"], 4);
  EXPECT_EQ(result["tiles"], 47);
  EXPECT_NE(f.shell.files["/art/hero-autotile.tres"].find("hero"), std::string::npos) << "the stem names the terrain";
  // Without the godot and tiled flags, and with the JSON switched off, the image alone remains.
  EXPECT_EQ(f.exportFile({{"kind", "autotile"}, {"writeJson", false}})["written"].size(), 1u);
}

TEST(DocumentHost, DirectExportRefusals) {
  HostFixture f;
  // A missing kind is reported as "undefined". A drive letter counts as absolute even with forward
  // slashes, and ".." is refused anywhere in the path. Extensions must match the kind in lower
  // case, which also keeps an export from landing on hero.quv, the document itself.
  const std::pair<Json, const char*> cases[] = {
      {Json::object(), "unknown kind: undefined (expected png | gif | sequence | spritesheet | autotile | psd)"},
      {{{"kind", "webp"}}, "unknown kind: webp (expected png | gif | sequence | spritesheet | autotile | psd)"},
      {{{"kind", "png"}, {"scale", 3}}, "scale must be one of 1, 2, 4, 8"},
      {{{"kind", "gif"}, {"frameIds", {"f1", "nope"}}}, "unknown frame: nope"},
      {{{"kind", "png"}, {"frameId", "nope"}}, "unknown frame: nope"},
      {{{"kind", "png"}, {"to", "../x.png"}}, "target path must be plain relative segments (no '', '.', or '..')"},
      {{{"kind", "png"}, {"to", "a\\b.png"}}, "target path must use '/' separators (no backslashes)"},
      {{{"kind", "png"}, {"to", "/x.png"}},
       "absolute paths are not allowed \u2014 exports land next to the document (/art); pass a path relative to it"},
      {{{"kind", "png"}, {"to", "C:/x.png"}},
       "absolute paths are not allowed \u2014 exports land next to the document (/art); pass a path relative to it"},
      {{{"kind", "sequence"}, {"to", 5}}, "target path must be a non-empty string"},
      {{{"kind", "sequence"}, {"to", "a/../b"}}, "target path must be plain relative segments (no '', '.', or '..')"},
      {{{"kind", "spritesheet"}, {"to", "x.PNG"}}, "spritesheet 'to' must end in .png (the JSON lands beside it)"},
      {{{"kind", "spritesheet"}, {"frameIds", Json::array()}}, "no frames to export (check frameIds against quv_describe)"},
      {{{"kind", "autotile"}, {"to", "t.gif"}}, "autotile 'to' must end in .png (the JSON lands beside it)"},
      {{{"kind", "autotile"}, {"spacing", 3}}, "spacing must be one of 0, 1, 2"},
      {{{"kind", "png"}, {"to", "hero.quv"}}, "png 'to' must end in .png: hero.quv"},
      {{{"kind", "gif"}, {"to", "hero.quv"}}, "gif 'to' must end in .gif: hero.quv"},
      {{{"kind", "gif"}, {"to", "walk.png"}}, "gif 'to' must end in .gif: walk.png"},
      {{{"kind", "png"}, {"to", ".envrc"}}, "png 'to' must end in .png: .envrc"},
  };
  for (const auto& [params, message] : cases) EXPECT_EQ(f.refusal(params), message) << params.dump();
  // Each refusal above came before any file was written.
  EXPECT_TRUE(f.shell.writes.empty());
  EXPECT_NO_THROW(f.exportFile({{"kind", "png"}, {"spacing", 3}})) << "spacing is the autotile's alone";
}

TEST(DocumentHost, PlannerExportsRunRecipesWholeOrNotAtAll) {
  HostFixture f;
  EXPECT_EQ(f.exportFile({{"recipe", "walk"}, {"kind", "png"}, {"to", "x.png"}}),
            Json::parse(R"({"written":["/art/hero.gif"],"units":1})"))
      << "a saved recipe ignores every other parameter";
  // psd goes through the planner even without split or template, which is why it takes 'dir' and
  // refuses 'to' below.
  const Json psd = f.exportFile({{"kind", "psd"}});
  EXPECT_EQ(psd["written"], Json::array({"/art/hero.psd"}));

  // In the last case the two layers named "a" both turn the template "{layer}" into a.png.
  const std::pair<Json, const char*> cases[] = {
      {{{"recipe", 3}}, "recipe must be the name of a saved recipe (see quv_describe.exports)"},
      {{{"recipe", "run"}}, "unknown recipe: run (saved recipes: walk \u2014 see quv_describe.exports)"},
      {{{"kind", "psd"}, {"to", "x.psd"}},
       "split/template/psd exports take 'dir' (a folder) + 'template' (a file-name pattern), not 'to'"},
      {{{"kind", "psd"}, {"frameIds", {"f1"}}},
       "split/template/psd exports pick frames by tagName (or split:\"tags\"; psd always writes every frame); drop "
       "frameIds"},
      {{{"kind", "autotile"}, {"dir", "t"}}, "autotile has no split/template form \u2014 call it without those parameters"},
      {{{"kind", "png"}, {"split", "layers"}, {"template", "{layer}"}},
       "refused: two outputs would land on the same path: a.png"},
  };
  // The exports above have already written files, so the check is that this count stays the same,
  // not that it is zero. For the collision it shows that all paths are compared before the first
  // write.
  const std::size_t writes = f.shell.writes.size();
  for (const auto& [params, message] : cases) EXPECT_EQ(f.refusal(params), message) << params.dump();
  EXPECT_EQ(f.shell.writes.size(), writes);

  // Splitting by tags in a document without tags is a warning, not a refusal: all frames go out as
  // one unit under the plain stem.
  EXPECT_EQ(f.exportFile({{"kind", "png"}, {"split", "tags"}, {"dir", "out"}}),
            Json::parse(R"({"written":["/art/out/hero.png"],"units":1,"warnings":["document has no tags \u2014 exporting every frame as one unit"]})"));
}

TEST(DocumentHost, FileOperationsNeedTheFileCallbacks) {
  TabList tabs{editorFromDocument(artwork()), TabContext{}};
  // Built over the tab list alone, with no file flows behind it, so tabs can be found but nothing
  // can be read or written.
  const DocumentHost host = documentHostOver(tabs);
  EXPECT_EQ(messageOf([&] { host.openDocument("/art/x.quv"); }), "file access unavailable in this build");
  // Without a path the save would stop earlier, at the "never been saved" refusal, and not reach
  // the missing callback.
  markSaved(tabs, "tab-1", "/art/hero.quv", tabs.tabs[0].editor->revision());
  EXPECT_EQ(messageOf([&] { host.saveDocument(std::nullopt, std::nullopt); }), "file access unavailable in this build");
  EXPECT_EQ(messageOf([&] { host.exportFile(std::nullopt, Json{{"kind", "png"}}); }),
            "agent_write_file is not available outside the desktop shell");
}

}  // namespace
}  // namespace dad
