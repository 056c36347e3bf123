// The README's rules on where code may reach, read off the sources: every include runs
// down the layout's order, down the order of the state's rooms and of editor/core's folders,
// no room reaches the state's hubs, only the window and the canvas take the whole editing
// state, the canvas reaches only a few named pieces of the interface, Qt code lives in
// namespace dad, dialogs open through the one opener, deferred work is guarded by a
// Lifetime, and undo steps are built only by the ops and the step builder. A failure names
// the file and line that breaks a rule; the exceptions below are today's, each with why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace layering_test {
namespace fs = std::filesystem;

const fs::path kRoot = DAD_SOURCE_DIR;

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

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
const std::vector<Exception> kUpwardRoomIncludes = {};

// The top of editor/state's hubs, which reach every room: a room that includes one stands
// above them all. A room includes them only where it does today, each with why.
const std::set<std::string> kStateHubs = {"editor/state/editing_data.h", "editor/state/bridge_host.h",
                                          "editor/state/action_feedback.h"};
const std::vector<Exception> kRoomHubIncludes = {
    {"editor/state/canvas/reference_images.h", "editor/state/bridge_host.h",
     "the agents' underlay operations answer through the bridge's record"},
};

// editor/core's folders from the top down: a folder includes only folders on a line below.
const std::vector<std::set<std::string>> kCoreOrder = {
    {"animation", "render"}, {"warp"}, {"model"}, {"colour"}, {"raster"}, {"values"},
};

// Includes that run up editor/core's order today and close a cycle among its folders, each
// with why; no new one may join them.
const std::vector<Exception> kUpwardCoreIncludes = {
    {"editor/core/values/ids.cpp", "editor/core/model/document.h",
     "ids are made unique over the document's layers and frames"},
    {"editor/core/values/file_naming.h", "editor/core/model/document.h",
     "a sequence's file names are read off the document's frames and tags"},
    {"editor/core/colour/color_cycle.h", "editor/core/model/document.h",
     "colour cycling runs the document's ramps over its palette"},
    {"editor/core/colour/palette.h", "editor/core/model/document.h",
     "the palette record and its variants are declared with the document's records"},
    {"editor/core/raster/symmetry.h", "editor/core/model/document.h",
     "the mirror group is built from the document's symmetry record"},
    {"editor/core/raster/wrap_mode.h", "editor/core/model/document.h",
     "wrap mode reads the document's sheet wrap record"},
    {"editor/core/model/placements.h", "editor/core/render/composite_types.h",
     "placements resolve into the compositor's draw types"},
    {"editor/core/model/placements.cpp", "editor/core/render/composite.h",
     "a placed part is flattened by the compositor"},
    {"editor/core/model/placements.cpp", "editor/core/animation/placement_timing.h",
     "the cel a placement shows comes from the part's timing"},
    {"editor/core/model/read_pixels.cpp", "editor/core/render/composite.h",
     "reads of the flattened image go through the compositor"},
    {"editor/core/model/describe_document.cpp", "editor/core/animation/tween_span.h",
     "the description lists the tween spans with their resolved ranges"},
    {"editor/core/warp/wave.cpp", "editor/core/animation/easing.h",
     "a wave's phase runs through the shared easing curves"},
};

// The pieces of editor/ui the canvas may include, each with what it takes from them; the
// canvas never includes the window or a panel.
const std::map<std::string, std::string> kCanvasMayIncludeFromUi = {
    {"editor/ui/context_menu.h", "the canvas's right-click menu opens through the window's one menu service"},
    {"editor/ui/key_filter.h", "the canvas's gestures read held keys as the window's key filter names them"},
    {"editor/ui/scrim_dialog.h", "a gesture stops while a dialog holds the window"},
    {"editor/ui/accessible_role.h", "the canvas names its accessible role as every widget does"},
    {"editor/ui/theme/look_style.h", "the canvas draws its chrome in the theme's look"},
    {"editor/ui/segmented_control.h", "the terrain view's mode switch is the shared segmented control"},
};

// Files of the interface that still take the whole editing state, besides the window (its
// parts are app_window_*) and the canvas, which route every input and may.
bool takesWholeStateByRight(const std::string& path) {
  return path == "editor/ui/app_window.h" || path == "editor/ui/app_window.cpp" ||
         (startsWith(path, "editor/ui/app_window_") && fs::path(path).extension() == ".cpp") ||
         path == "editor/canvas/main_canvas.h" || path == "editor/canvas/main_canvas.cpp";
}
const std::map<std::string, std::string> kWholeStateExceptions = {
    {"editor/ui/part_commands.h", "the part commands cross the parts and files rooms"},
    {"editor/canvas/canvas_context_menu.h", "the canvas's own menu, built from the canvas's whole state"},
    {"editor/canvas/canvas_context_menu.cpp", "the canvas's own menu, built from the canvas's whole state"},
    {"editor/canvas/iso_preview.h", "part of the canvas's paint, which reads the whole state"},
    {"editor/canvas/iso_preview.cpp", "part of the canvas's paint, which reads the whole state"},
};

// Where a ScrimDialog may be made or named by value: its own files and the one opener.
const std::set<std::string> kScrimDialogHomes = {"editor/ui/scrim_dialog.h", "editor/ui/scrim_dialog.cpp",
                                                 "editor/ui/dialog_opener.h", "editor/ui/dialog_opener.cpp"};

// Hand-made liveness tokens (a flag or counter shared with a deferred callback, a pointer
// to the owner's own pointer) where a Lifetime belongs, by file, with why they stay for now.
const std::map<std::string, std::string> kLivenessTokenExceptions = {};

// Where undo steps are built by hand: the command type and its makers, the ops and the
// state's one step builder.
bool buildsStepsByRight(const std::string& path) {
  return startsWith(path, "editor/ops/") || startsWith(path, "editor/core/model/") ||
         startsWith(path, "editor/state/step_builder.");
}
const std::map<std::string, std::string> kRawCommandExceptions = {};

// Qt code in a namespace other than dad, by file, with why.
const std::map<std::string, std::string> kNamespaceExceptions = {};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Source {
  std::string path;  // relative to the top, "/"-separated
  std::vector<std::string> lines;
  std::vector<std::string> code;  // the lines without comments, strings and character literals
};

// The text with comments and the insides of string and character literals (raw ones too)
// blanked, lines kept, so a rule reads only code.
std::vector<std::string> codeOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + '\n';
  std::string out;
  out.reserve(text.size());
  enum class In { Code, LineComment, BlockComment, String, Char, Raw } in = In::Code;
  std::string rawEnd;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\n') {
      if (in == In::LineComment || in == In::String || in == In::Char) in = In::Code;
      out += c;
      continue;
    }
    switch (in) {
      case In::Code:
        if (c == '/' && next == '/') {
          in = In::LineComment;
        } else if (c == '/' && next == '*') {
          in = In::BlockComment;
          ++i;
        } else if (c == 'R' && next == '"' && (i == 0 || !isWordChar(text[i - 1]) || text[i - 1] == '8' ||
                                               text[i - 1] == 'u' || text[i - 1] == 'U' || text[i - 1] == 'L')) {
          const auto open = text.find('(', i + 2);
          rawEnd = ")" + text.substr(i + 2, open - i - 2) + "\"";
          out += "R\"";
          i = open;
          in = In::Raw;
          continue;
        } else if (c == '"') {
          in = In::String;
          out += c;
        } else if (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
                                   std::isxdigit(static_cast<unsigned char>(next)))) {
          in = In::Char;
          out += c;
        } else {
          out += c;
        }
        continue;
      case In::LineComment:
        continue;
      case In::BlockComment:
        if (c == '*' && next == '/') {
          in = In::Code;
          ++i;
        }
        continue;
      case In::String:
      case In::Char:
        if (c == '\\') {
          ++i;
        } else if (c == (in == In::String ? '"' : '\'')) {
          in = In::Code;
          out += c;
        }
        continue;
      case In::Raw:
        if (text.compare(i, rawEnd.size(), rawEnd) == 0) {
          out += '"';
          i += rawEnd.size() - 1;
          in = In::Code;
        }
        continue;
    }
  }
  std::vector<std::string> code;
  std::istringstream in2(out);
  for (std::string line; std::getline(in2, line);) code.push_back(line);
  code.resize(lines.size());
  return code;
}

std::vector<Source> read(const std::vector<std::string>& folders) {
  std::vector<Source> out;
  for (const auto& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      Source source{fs::relative(entry.path(), kRoot).generic_string(), {}, {}};
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) source.lines.push_back(line);
      source.code = codeOf(source.lines);
      out.push_back(std::move(source));
    }
  }
  std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return out;
}

// The sources of the folders, read once for all the rules.
const std::vector<Source>& sources(const std::vector<std::string>& folders) {
  static std::map<std::vector<std::string>, std::vector<Source>> cache;
  auto found = cache.find(folders);
  if (found == cache.end()) found = cache.emplace(folders, read(folders)).first;
  return found->second;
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

// The name a `#include "..."` or `#include <...>` line names, or "" for any other line.
std::string includedName(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line[0] != '#') return "";
  line = trimmed(line.substr(1));
  if (!line.starts_with("include")) return "";
  line = trimmed(line.substr(7));
  if (line.empty() || (line[0] != '"' && line[0] != '<')) return "";
  const auto end = line.find(line[0] == '"' ? '"' : '>', 1);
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

// Whether an exception of `list` covers the include, noting it as used.
bool exceptionFor(const std::vector<Exception>& list, const std::string& from, const std::string& to,
                  std::set<std::string>& used) {
  const auto e = std::find_if(list.begin(), list.end(),
                              [&](const Exception& x) { return covers(x.from, from) && covers(x.to, to); });
  if (e == list.end()) return false;
  used.insert(e->from + " -> " + e->to);
  return true;
}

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
      if (exceptionFor(kUpwardIncludes, source.path, target, usedExceptions)) continue;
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
      if (kStateHubs.count(target)) {
        if (exceptionFor(kRoomHubIncludes, source.path, target, usedExceptions)) continue;
        broken.push_back(where(source, i) + ": includes " + target + ", a hub of the whole state, from the room " +
                         from + "; take what it needs from the room's own view or the shared ground");
        continue;
      }
      const std::string to = roomOf(target);
      if (to.empty() || to == from || (level.count(to) && level[to] > level[from])) continue;
      if (exceptionFor(kUpwardRoomIncludes, source.path, target, usedExceptions)) continue;
      broken.push_back(where(source, i) + ": includes " + target + ", which runs from the room " + from + " to " + to +
                       ", not below it; move the file to its room or the shared piece to the top of editor/state");
    }
  }
  for (const auto* list : {&kUpwardRoomIncludes, &kRoomHubIncludes})
    for (const auto& e : *list)
      if (!usedExceptions.count(e.from + " -> " + e.to))
        broken.push_back("the exception " + e.from + " -> " + e.to + " is no longer needed: remove it");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, EditorCoreIncludesOnlyFoldersBelowEach) {
  std::map<std::string, std::size_t> level;
  for (std::size_t i = 0; i < kCoreOrder.size(); ++i)
    for (const auto& folder : kCoreOrder[i]) level[folder] = i;
  std::vector<std::string> broken;
  std::set<std::string> usedExceptions;
  const auto coreFolderOf = [](const std::string& path) {
    const std::string core = "editor/core/";
    if (!startsWith(path, core)) return std::string();
    const auto slash = path.find('/', core.size());
    return slash == std::string::npos ? std::string() : path.substr(core.size(), slash - core.size());
  };
  for (const auto& entry : fs::directory_iterator(kRoot / "editor/core"))
    if (entry.is_directory() && !level.count(entry.path().filename().string()))
      broken.push_back("editor/core/" + entry.path().filename().string() +
                       " is a folder the order does not place: add it to kCoreOrder");
  for (const auto& source : sources({"editor/core"})) {
    const std::string from = coreFolderOf(source.path);
    if (from.empty()) continue;  // the few files at the top may use any folder
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const std::string name = includedName(source.lines[i]);
      if (name.empty()) continue;
      const std::string target = resolved(source.path, name);
      const std::string to = coreFolderOf(target);
      if (!startsWith(target, "editor/core/")) continue;
      if (to == from || (!to.empty() && level[to] > level[from])) continue;
      if (exceptionFor(kUpwardCoreIncludes, source.path, target, usedExceptions)) continue;
      broken.push_back(where(source, i) + ": includes " + target + ", which runs up editor/core from " + from +
                       " to " + (to.empty() ? "its top" : to) + "; move the shared piece down");
    }
  }
  for (const auto& e : kUpwardCoreIncludes)
    if (!usedExceptions.count(e.from + " -> " + e.to))
      broken.push_back("the exception " + e.from + " -> " + e.to + " is no longer needed: remove it");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, TheCanvasIncludesOnlyNamedPiecesOfTheInterface) {
  std::vector<std::string> broken;
  std::set<std::string> used;
  for (const auto& source : sources({"editor/canvas"})) {
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const std::string name = includedName(source.lines[i]);
      if (name.empty()) continue;
      const std::string target = resolved(source.path, name);
      if (!startsWith(target, "editor/ui/")) continue;
      if (kCanvasMayIncludeFromUi.count(target)) {
        used.insert(target);
        continue;
      }
      broken.push_back(where(source, i) + ": includes " + target +
                       "; the canvas sits under the window and reaches the interface only through " +
                       "the pieces kCanvasMayIncludeFromUi names");
    }
  }
  for (const auto& [path, why] : kCanvasMayIncludeFromUi)
    if (!used.count(path)) broken.push_back("the canvas no longer includes " + path + ": remove it from the list");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

TEST(Layering, OnlyTheWindowAndTheCanvasTakeTheWholeEditingState) {
  std::vector<std::string> broken;
  std::set<std::string> taking;
  for (const auto& source : sources({"editor/ui", "editor/canvas"})) {
    if (takesWholeStateByRight(source.path)) continue;
    for (std::size_t i = 0; i < source.code.size(); ++i) {
      const auto& line = source.code[i];
      if (!hasWordThen(line, "EditingState", "&") && !hasWordThen(line, "EditingState", "*")) continue;
      taking.insert(source.path);
      if (!kWholeStateExceptions.count(source.path))
        broken.push_back(where(source, i) + ": takes the whole EditingState; take the area's narrow view instead");
    }
  }
  for (const auto& [path, why] : kWholeStateExceptions)
    if (!taking.count(path)) broken.push_back(path + " no longer takes the whole state: remove its exception");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

// The named namespaces a file opens outside namespace dad, as "line: name"; one nested in
// dad (or in a namespace nested in it) is in dad.
std::vector<std::pair<std::size_t, std::string>> namespacesOutsideDad(const Source& source) {
  std::vector<std::pair<std::size_t, bool>> open;  // the depth each namespace opened at, and whether in dad
  std::vector<std::pair<std::size_t, std::string>> outside;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < source.code.size(); ++i) {
    const auto& line = source.code[i];
    const std::string name = openedNamespace(line);
    const bool inDad = std::any_of(open.begin(), open.end(), [](const auto& n) { return n.second; });
    if (line.find('{') != std::string::npos && trimmed(line).starts_with("namespace ")) {
      const bool dad = inDad || name == "dad" || startsWith(name, "dad::");
      if (!name.empty() && !dad) outside.emplace_back(i, name);
      open.emplace_back(depth + 1, dad);
    }
    for (const char c : line) {
      if (c == '{') ++depth;
      if (c != '}' || depth == 0) continue;
      --depth;
      while (!open.empty() && open.back().first > depth) open.pop_back();
    }
  }
  return outside;
}

TEST(Layering, QtCodeLivesInNamespaceDad) {
  std::vector<std::string> broken;
  for (const auto& source : sources({"editor/ui", "editor/canvas", "src/app"})) {
    if (kNamespaceExceptions.count(source.path)) continue;
    for (const auto& [line, name] : namespacesOutsideDad(source))
      broken.push_back(where(source, line) + ": opens namespace " + name +
                       " outside dad; the interface's code is in dad");
  }
  for (const auto& line : broken) ADD_FAILURE() << line;
}

// Whether the line names ScrimDialog other than through a pointer, a reference, its own
// members or a forward declaration: a value, a subclass, new or make_unique all make one.
bool makesScrimDialog(std::string_view line) {
  const std::string_view word = "ScrimDialog";
  for (auto at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
    if (at > 0 && isWordChar(line[at - 1])) continue;
    auto after = at + word.size();
    if (after < line.size() && isWordChar(line[after])) continue;
    while (after < line.size() && line[after] == ' ') ++after;
    const std::string_view rest = line.substr(after);
    std::string_view before = line.substr(0, at);
    while (before.ends_with(' ')) before.remove_suffix(1);
    const bool pointerOrReference = rest.starts_with("*") || rest.starts_with("&");
    const bool member = rest.starts_with("::") && !rest.substr(2).starts_with(word);
    const bool declared = before.ends_with("class") && rest.starts_with(";");
    const bool guarded = before.ends_with("QPointer<") && rest.starts_with(">");
    if (!pointerOrReference && !member && !declared && !guarded) return true;
  }
  return false;
}

TEST(Layering, DialogsOpenOnlyThroughTheOpener) {
  std::vector<std::string> broken;
  for (const auto& source : sources({"editor", "src"})) {
    if (kScrimDialogHomes.count(source.path)) continue;
    for (std::size_t i = 0; i < source.code.size(); ++i)
      if (makesScrimDialog(source.code[i]))
        broken.push_back(where(source, i) + ": makes a ScrimDialog; open dialogs through dialog_opener.h");
  }
  for (const auto& line : broken) ADD_FAILURE() << line;
}

// The shapes of a hand-made liveness token: a shared flag named alive, a pointer to the
// owner's own pointer, a weak reference to a plain value, a generation counter captured by
// a callback to compare later. Qt's own guard of a widget (QPointer) is not one.
const std::vector<std::regex> kLivenessShapes = {
    std::regex(R"(\b(shared|weak)_ptr<[^>]*>\s+\w*alive\w*)", std::regex::icase),
    std::regex(R"(\balive_\s*=[^=])"),
    std::regex(R"(\bshared_ptr<[\w:]+\s*\*>\s+self\b|\bself\s*=\s*(std::)?make_shared<[\w:]+\s*\*>|)"
               R"(\bmake_shared<[\w:]+\s*\*>\(\s*this\s*\))"),
    std::regex(R"(\bweak_ptr<(const\s+)?(bool|int|unsigned|long|quint64|qint64|std::size_t|size_t|)"
               R"(std::u?int\d+_t|std::atomic<\w+>)>)"),
    std::regex(R"(\[[^\]\[]*\b\w*(generation|Generation)\w*\b[^\]\[]*\]\s*(\(|\{|mutable))"),
};

bool holdsLivenessToken(std::string_view line) {
  const auto mentions = [&](std::string_view word) { return line.find(word) != std::string_view::npos; };
  if (!mentions("_ptr<") && !mentions("make_shared") && !mentions("alive") && !mentions("eneration")) return false;
  const std::string text(line);
  return std::any_of(kLivenessShapes.begin(), kLivenessShapes.end(),
                     [&](const std::regex& shape) { return std::regex_search(text, shape); });
}

TEST(Layering, DeferredWorkIsGuardedByALifetime) {
  std::vector<std::string> broken;
  std::set<std::string> holding;
  for (const auto& source : sources({"editor", "src"})) {
    if (source.path == "editor/core/lifetime.h") continue;
    for (std::size_t i = 0; i < source.code.size(); ++i) {
      if (!holdsLivenessToken(source.code[i])) continue;
      holding.insert(source.path);
      if (!kLivenessTokenExceptions.count(source.path))
        broken.push_back(where(source, i) + ": keeps a hand-made liveness token; bind the callback to the owner's " +
                         "Lifetime (editor/core/lifetime.h)");
    }
  }
  for (const auto& [path, why] : kLivenessTokenExceptions)
    if (!holding.count(path)) broken.push_back(path + " keeps no liveness token now: remove its exception");
  for (const auto& line : broken) ADD_FAILURE() << line;
}

// A Command or its steps put together by hand: a step assigned, a CommandStep named, a
// Command built from braces.
const std::regex kRawCommand(R"(\.(apply|undo)\s*=[^=]|\bCommandStep\b|(^|[^\w:])Command\s*\w*\s*\{[^}])");

TEST(Layering, UndoStepsAreBuiltOnlyByTheOpsAndTheStepBuilder) {
  std::vector<std::string> broken;
  std::set<std::string> building;
  for (const auto& source : sources({"editor", "src"})) {
    if (buildsStepsByRight(source.path)) continue;
    for (std::size_t i = 0; i < source.code.size(); ++i) {
      const auto& line = source.code[i];
      if (line.find("Command") == std::string::npos && line.find(".apply") == std::string::npos &&
          line.find(".undo") == std::string::npos)
        continue;
      if (!std::regex_search(line, kRawCommand)) continue;
      building.insert(source.path);
      if (!kRawCommandExceptions.count(source.path))
        broken.push_back(where(source, i) + ": builds an undo step by hand; make it an op in editor/ops or a " +
                         "step of step_builder.h");
    }
  }
  for (const auto& [path, why] : kRawCommandExceptions)
    if (!building.count(path)) broken.push_back(path + " builds no command by hand now: remove its exception");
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
  EXPECT_EQ(includedName("#include <vector>"), "vector");
  EXPECT_EQ(openedNamespace("namespace dad::canvas {"), "dad::canvas");
  EXPECT_EQ(openedNamespace("namespace {"), "");
  EXPECT_TRUE(hasWordThen("void f(EditingState &s);", "EditingState", "&"));
  EXPECT_FALSE(hasWordThen("void f(const EditingStateView& s);", "EditingState", "&"));
  EXPECT_EQ(includedName("#include <editor/ui/app_window.h>"), "editor/ui/app_window.h");
  EXPECT_EQ(resolved("editor/core/x.cpp", "editor/ui/app_window.h"), "editor/ui/app_window.h");
  EXPECT_EQ(resolved("editor/core/x.cpp", "vector"), "");  // a system header is no project file
}

TEST(Layering, CodeIsReadWithoutCommentsAndStrings) {
  const auto code = codeOf({"int a = 1'000; // new ScrimDialog", "auto s = \"new ScrimDialog(\\\"\";  /* a",
                            "still a comment */ f('{');", "auto r = R\"x(namespace other {", ")x\"; g();"});
  ASSERT_EQ(code.size(), 5u);
  EXPECT_EQ(code[0], "int a = 1'000; ");
  EXPECT_EQ(code[1], "auto s = \"\";  ");
  EXPECT_EQ(code[2], " f('');");
  EXPECT_EQ(code[3], "auto r = R\"");
  EXPECT_EQ(code[4], "\"; g();");

  Source nested{"x.cpp", {}, {"namespace dad {", "namespace app {", "struct A {};", "}", "}", "namespace other {",
                              "namespace {", "}", "}", "namespace dad::ui {", "}"}};
  const auto outside = namespacesOutsideDad(nested);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].first, 5u);
  EXPECT_EQ(outside[0].second, "other");
}

TEST(Layering, TheShapesOfEachRuleAreRead) {
  struct Case {
    std::string_view line;
    bool scrim, liveness, rawCommand;
  };
  const std::vector<Case> cases = {
      {"auto* d = new ScrimDialog(window, p);", true, false, false},
      {"auto d = std::make_unique<ScrimDialog>(window, p);", true, false, false},
      {"ScrimDialog box(window, p);", true, false, false},
      {"class Prompt : public ScrimDialog {", true, false, false},
      {"ScrimDialog::Props p; QPointer<ScrimDialog> d; class ScrimDialog; ScrimDialog* s; ScrimDialog& r = *s;",
       false, false, false},
      {"std::shared_ptr<bool> alive = std::make_shared<bool>(true);", false, true, false},
      {"*alive_ = false;", false, true, false},
      {"if (alive_ == nullptr) return;", false, false, false},
      {"QPointer<PalettePanel> alive = this;", false, false, false},
      {"auto self = std::make_shared<Panel*>(this);", false, true, false},
      {"auto self = std::make_shared<QWidget*>(w);", false, true, false},
      {"auto stepperOf = std::make_shared<NumberStepper*>(nullptr);", false, false, false},
      {"std::weak_ptr<std::uint64_t> token = p.loop;", false, true, false},
      {"later([this, generation] { if (generation == generation_) close(); });", false, true, false},
      {"std::weak_ptr<Session> session = s;", false, false, false},
      {"command.apply = [after](Document& doc, LayerStack&) { doc.exports = after; };", false, false, true},
      {"return Command{\"set\", apply, undo};", false, false, true},
      {"CommandStep step = [](Document&, LayerStack&) {};", false, false, true},
      {"Command command = addLayerCommand(layer, {}, 0); PasteCommand{combined(c), 1};", false, false, false},
      {"Command command;  // filled by the maker", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(makesScrimDialog(c.line), c.scrim) << c.line;
    EXPECT_EQ(holdsLivenessToken(c.line), c.liveness) << c.line;
    EXPECT_EQ(std::regex_search(std::string(c.line), kRawCommand), c.rawCommand) << c.line;
  }
}

}  // namespace layering_test
