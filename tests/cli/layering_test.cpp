// The README's rules on where code may reach, read off the sources: every include runs
// down the layout's order and down the order of the state's rooms, only the window and the
// canvas take the whole editing state, Qt code lives in namespace dad, and dialogs open
// through the one opener. A failure names the file and line that breaks a rule; the
// exceptions below are today's, each with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace layering_test {
namespace fs = std::filesystem;

const fs::path kRoot = DAD_SOURCE_DIR;

// What each folder may include besides itself, as the README's layout orders them.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"editor/core", {}},
    {"editor/ops", {"editor/core"}},
    {"editor/formats", {"editor/core"}},
    {"editor/strings", {"editor/core"}},
    {"editor/agent", {"editor/core"}},
    {"editor/host", {"editor/core"}},
    {"editor/state", {"editor/core", "editor/ops", "editor/formats", "editor/strings", "editor/agent", "editor/host"}},
    {"editor/mcp",
     {"editor/core", "editor/ops", "editor/formats", "editor/strings", "editor/agent", "editor/host", "editor/state"}},
    {"editor/ui",
     {"editor/core", "editor/ops", "editor/formats", "editor/strings", "editor/agent", "editor/host", "editor/state",
      "editor/mcp", "editor/canvas", "config"}},
    {"editor/canvas",
     {"editor/core", "editor/ops", "editor/formats", "editor/strings", "editor/agent", "editor/host", "editor/state",
      "editor/mcp", "editor/ui", "config"}},
    {"config", {"editor/core"}},
    {"src/lib", {"editor/core", "editor/host", "config"}},
    {"src/bridge", {"editor/core", "src/lib"}},
    {"src/mcp_http", {"editor/core", "src/lib", "src/bridge"}},
    {"src/servers", {"editor/core", "src/lib", "src/bridge", "src/mcp_http"}},
    {"src/agent_proc", {"editor/core", "src/lib", "src/mcp_http"}},
    {"src/update", {"editor/core", "src/lib"}},
    {"src/batch", {"editor/core", "editor/formats", "src/lib"}},
    {"src/app",
     {"editor/core", "editor/ops", "editor/formats", "editor/strings", "editor/agent", "editor/host", "editor/state",
      "editor/mcp", "editor/ui", "editor/canvas", "config", "src/lib", "src/bridge", "src/mcp_http", "src/servers",
      "src/agent_proc", "src/update", "src/batch"}},
};

struct Exception {
  std::string from;  // a file, or a folder whose every file the exception covers
  std::string to;    // the included file
  std::string why;
};

// Includes that run up today, each with the reason it stays for now.
const std::vector<Exception> kUpwardIncludes = {
};

// The rooms of editor/state from the top down, as the README orders them: a room's files
// include the shared files at the top of editor/state and rooms on a line below their own,
// never a room on their line or above it.
const std::vector<std::set<std::string>> kRoomOrder = {
    {"window"},
    {"agent", "parts", "terrain", "timelapse"},
    {"timeline"},
    {"canvas"},
    {"selection"},
    {"warp"},
    {"tools"},
    {"layers"},
    {"palette"},
    {"files"},
};

// Includes that run up the rooms' order today, each with the reason it stays for now.
const std::vector<Exception> kUpwardRoomIncludes = {
    {"editor/state/warp/warp_state_view.h", "editor/state/window/window_tools.h",
     "the session bars end a transform through the window's tool switch, which also disarms the move and returns "
     "to the tool the session came from"},
};

// Headers of the interface that still take the whole editing state, besides the window and
// the canvas, which route every input and may.
const std::set<std::string> kWholeStateAllowed = {"editor/ui/app_window.h", "editor/canvas/main_canvas.h"};
const std::map<std::string, std::string> kWholeStateExceptions = {
    {"editor/ui/part_commands.h", "the part commands cross the parts and files rooms"},
    {"editor/canvas/canvas_context_menu.h", "the canvas's own menu, built from the canvas's whole state"},
    {"editor/canvas/iso_preview.h", "part of the canvas's paint, which reads the whole state"},
};

// Qt code in a namespace other than dad, by file, with why.
const std::map<std::string, std::string> kNamespaceExceptions = {};

struct Source {
  std::string path;  // relative to the top, "/"-separated
  std::vector<std::string> lines;
};

std::vector<Source> sources(const std::vector<std::string>& folders) {
  std::vector<Source> out;
  for (const auto& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      Source source{fs::relative(entry.path(), kRoot).generic_string(), {}};
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) source.lines.push_back(line);
      out.push_back(std::move(source));
    }
  }
  std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return out;
}

// The layout's folder a file belongs to: two levels under editor/ and src/, else the top one.
std::string folderOf(const std::string& path) {
  const auto first = path.find('/');
  const std::string top = path.substr(0, first);
  if (top != "editor" && top != "src") return top;
  const auto second = path.find('/', first + 1);
  return path.substr(0, second);
}

// The room of editor/state a file belongs to, or "" for the shared files at its top and
// for any file outside it.
std::string roomOf(const std::string& path) {
  const std::string state = "editor/state/";
  if (path.rfind(state, 0) != 0) return "";
  const auto slash = path.find('/', state.size());
  return slash == std::string::npos ? "" : path.substr(state.size(), slash - state.size());
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool covers(const std::string& pattern, const std::string& path) {
  return path == pattern || (startsWith(path, pattern) && (pattern.back() == '/' || path[pattern.size()] == '/'));
}

// The project file an include names, relative to the top, or "" for a system or generated one.
std::string resolved(const std::string& includer, const std::string& name) {
  if (fs::exists(kRoot / name)) return fs::path(name).lexically_normal().generic_string();
  const fs::path beside = fs::path(includer).parent_path() / name;
  if (fs::exists(kRoot / beside)) return beside.lexically_normal().generic_string();
  return "";
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The name a `#include "..."` line names, or "" for any other line.
std::string includedName(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line[0] != '#') return "";
  line = trimmed(line.substr(1));
  if (!line.starts_with("include")) return "";
  line = trimmed(line.substr(7));
  if (line.empty() || line[0] != '"') return "";
  const auto end = line.find('"', 1);
  return end == std::string_view::npos ? "" : std::string(line.substr(1, end - 1));
}

// The name of a namespace a line opens (`namespace x {`), or "" (anonymous ones too).
std::string openedNamespace(std::string_view line) {
  line = trimmed(line);
  if (!line.starts_with("namespace ")) return "";
  line = trimmed(line.substr(10));
  const auto brace = line.find('{');
  if (brace == std::string_view::npos) return "";
  std::string name(line.substr(0, brace));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `word` occurs in `line` as a whole word with `next` after it (spaces between).
bool hasWordThen(std::string_view line, std::string_view word, std::string_view next) {
  for (auto at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
    if (at > 0 && isWordChar(line[at - 1])) continue;
    auto after = at + word.size();
    if (after < line.size() && isWordChar(line[after])) continue;
    while (after < line.size() && line[after] == ' ') ++after;
    if (line.substr(after).starts_with(next)) return true;
  }
  return false;
}

std::string where(const Source& source, std::size_t line) { return source.path + ":" + std::to_string(line + 1); }

const std::vector<std::string> kCodeFolders = {"editor", "src", "config"};

TEST(Layering, EveryIncludeRunsDownTheLayout) {
  std::vector<std::string> broken;
  std::set<std::string> usedExceptions;
  for (const auto& source : sources(kCodeFolders)) {
    const std::string from = folderOf(source.path);
    const auto allowed = kMayInclude.find(from);
    if (allowed == kMayInclude.end()) continue;  // build-time tools and the like
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const std::string name = includedName(source.lines[i]);
      if (name.empty()) continue;
      const std::string target = resolved(source.path, name);
      if (target.empty()) continue;
      const std::string to = folderOf(target);
      if (to == from || allowed->second.count(to)) continue;
      const auto exception = std::find_if(kUpwardIncludes.begin(), kUpwardIncludes.end(), [&](const Exception& e) {
        return covers(e.from, source.path) && covers(e.to, target);
      });
      if (exception != kUpwardIncludes.end()) {
        usedExceptions.insert(exception->from + " -> " + exception->to);
        continue;
      }
      broken.push_back(where(source, i) + ": includes " + target + ", which runs up from " + from + " to " + to);
    }
  }
  for (const auto& e : kUpwardIncludes)
    if (!usedExceptions.count(e.from + " -> " + e.to))
      broken.push_back("the exception " + e.from + " -> " + e.to + " is no longer needed: remove it");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, EveryRoomIncludesOnlyRoomsBelowIt) {
  std::map<std::string, std::size_t> level;
  for (std::size_t i = 0; i < kRoomOrder.size(); ++i)
    for (const auto& room : kRoomOrder[i]) level[room] = i;
  std::vector<std::string> broken;
  std::set<std::string> usedExceptions;
  for (const auto& entry : fs::directory_iterator(kRoot / "editor/state"))
    if (entry.is_directory() && !level.count(entry.path().filename().string()))
      broken.push_back("editor/state/" + entry.path().filename().string() +
                       " is a room the order does not place: add it to the README's order and to kRoomOrder");
  for (const auto& source : sources({"editor/state"})) {
    const std::string from = roomOf(source.path);
    if (from.empty() || !level.count(from)) continue;
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const std::string name = includedName(source.lines[i]);
      if (name.empty()) continue;
      const std::string target = resolved(source.path, name);
      const std::string to = roomOf(target);
      if (to.empty() || to == from || (level.count(to) && level[to] > level[from])) continue;
      const auto exception = std::find_if(kUpwardRoomIncludes.begin(), kUpwardRoomIncludes.end(),
                                          [&](const Exception& e) { return e.from == source.path && e.to == target; });
      if (exception != kUpwardRoomIncludes.end()) {
        usedExceptions.insert(exception->from + " -> " + exception->to);
        continue;
      }
      broken.push_back(where(source, i) + ": includes " + target + ", which runs from the room " + from + " to " + to +
                       ", not below it; move the file to its room or the shared piece to the top of editor/state");
    }
  }
  for (const auto& e : kUpwardRoomIncludes)
    if (!usedExceptions.count(e.from + " -> " + e.to))
      broken.push_back("the exception " + e.from + " -> " + e.to + " is no longer needed: remove it");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, OnlyTheWindowAndTheCanvasTakeTheWholeEditingState) {
  std::vector<std::string> broken;
  std::set<std::string> taking;
  for (const auto& source : sources({"editor/ui", "editor/canvas"})) {
    if (fs::path(source.path).extension() != ".h" || kWholeStateAllowed.count(source.path)) continue;
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      if (!hasWordThen(source.lines[i], "EditingState", "&")) continue;
      taking.insert(source.path);
      if (!kWholeStateExceptions.count(source.path))
        broken.push_back(where(source, i) + ": takes the whole EditingState; take the area's narrow view instead");
    }
  }
  for (const auto& [path, why] : kWholeStateExceptions)
    if (!taking.count(path)) broken.push_back(path + " no longer takes the whole state: remove its exception");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, QtCodeLivesInNamespaceDad) {
  std::vector<std::string> broken;
  for (const auto& source : sources({"editor/ui", "editor/canvas"})) {
    if (kNamespaceExceptions.count(source.path)) continue;
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const std::string name = openedNamespace(source.lines[i]);
      if (!name.empty() && name != "dad")
        broken.push_back(where(source, i) + ": opens namespace " + name + "; the interface's code is in dad");
    }
  }
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, DialogsOpenOnlyThroughTheOpener) {
  std::vector<std::string> broken;
  for (const auto& source : sources({"editor", "src"})) {
    if (source.path == "editor/ui/dialog_opener.cpp") continue;
    for (std::size_t i = 0; i < source.lines.size(); ++i)
      if (hasWordThen(source.lines[i], "new", "ScrimDialog"))
        broken.push_back(where(source, i) + ": makes a ScrimDialog; open dialogs through dialog_opener.h");
  }
  for (const auto& line : broken) ADD_FAILURE() << line;
}

// The rules above read sources; a rule that reads nothing would pass for the wrong reason.
TEST(Layering, TheRulesSeeTheTree) {
  const auto all = sources(kCodeFolders);
  EXPECT_GT(all.size(), 500u);
  EXPECT_EQ(folderOf("editor/state/files/tab_list.cpp"), "editor/state");
  EXPECT_EQ(roomOf("editor/state/files/tab_list.cpp"), "files");
  EXPECT_EQ(roomOf("editor/state/editing_state.h"), "");
  EXPECT_EQ(roomOf("editor/ui/app_window.h"), "");
  EXPECT_EQ(folderOf("src/lib/fs_scope.cpp"), "src/lib");
  EXPECT_EQ(folderOf("config/app_configuration.cpp"), "config");
  EXPECT_TRUE(covers("src/bridge/", "src/bridge/ws.h"));
  EXPECT_FALSE(covers("src/lib", "src/library/x.h"));
  EXPECT_EQ(includedName("  #  include \"editor/core/x.h\" // why"), "editor/core/x.h");
  EXPECT_EQ(includedName("#include <vector>"), "");
  EXPECT_EQ(openedNamespace("namespace dad::canvas {"), "dad::canvas");
  EXPECT_EQ(openedNamespace("namespace {"), "");
  EXPECT_TRUE(hasWordThen("void f(EditingState &s);", "EditingState", "&"));
  EXPECT_FALSE(hasWordThen("void f(const EditingStateView& s);", "EditingState", "&"));
}

}  // namespace layering_test
