/*
 * Stands in for the desktop shell so the file flows can run in one process and be checked
 * afterwards. services() hands out functions that are closures over the FakeHost: reads and writes
 * go to the files map, dialogs queue up until answer, pickFiles or cancel settles the oldest, and
 * writes, commands and console errors are kept in lists. The shell commands share the same map and
 * the same write path as the file functions. The shell and pieceSize settings are read when
 * services() runs, so they must be set before it.
 */
#pragma once
// A desktop shell in memory for the file flows: files in a map, dialogs that wait for
// the test to answer them, the file commands with their refusals, a clipboard and a
// console that keeps what it was told.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/host/host_services.h"

namespace dad::test {

struct FakeHost {
  struct Dialog {
    std::string kind;  // open | openFiles | save | folder
    std::vector<DialogFilter> filters;
    std::string defaultPath;
    // Just one of the two answers is set, according to kind, and cancel() tells the dialogs apart
    // by that.
    PathAnswer answer;
    PathsAnswer answerFiles;  // a dialog of several files
  };

  bool shell = true;
  std::map<std::string, std::string> files;
  std::set<std::string> unwritable;  // writes to these paths fail
  // Looked up by readText and readPieces before the files map; readBytes and read_dropped_file do
  // not ask here.
  std::map<std::string, std::string> readErrors;  // reads of these paths fail so
  std::vector<std::string> madeFolders;
  // Also holds the paths that write_beside and agent_write_file wrote, since they share write(); a
  // refused write is not listed.
  std::vector<std::string> writes;  // paths, in order
  std::vector<std::string> appends;  // paths, in order
  std::vector<std::string> removed;  // paths, in order
  std::deque<Dialog> dialogs;
  std::vector<std::pair<std::string, std::string>> logged;  // prefix, error
  std::vector<std::string> commands;                        // names, in order
  std::vector<std::string> admitted;                        // paths joined to the file scope
  std::size_t pieceSize = 0;  // when set, files are also read in pieces of this size, as the host can
  std::optional<ClipboardImage> clipboard;
  int clipboardReads = 0;
  bool clipboardHasImage = false;
  Json fileStatus = Json{{"kind", "none"}};
  std::optional<std::string> screenColor;  // what the screen eyedropper answers; none refuses

  // The oldest open dialog answered with a path, or cancelled.
  void answer(const std::string& path) { take().answer(path); }
  void pickFiles(std::vector<std::string> paths) { take().answerFiles(std::move(paths)); }
  // A dialog of several files is cancelled with an empty list, one of a single path with no path.
  void cancel() {
    Dialog d = take();
    d.answerFiles ? d.answerFiles({}) : d.answer(std::nullopt);
  }
  // At least one dialog must be open, as front() on an empty deque is undefined. The same holds
  // for answer, pickFiles and cancel.
  const Dialog& dialog() const { return dialogs.front(); }

  std::vector<std::string> prefixes() const {
    std::vector<std::string> out;
    for (const auto& [prefix, error] : logged) out.push_back(prefix);
    return out;
  }

  // The work and answers of runAside: run at once unless held.
  bool holdAside = false;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> aside;
  // Each pair leaves the queue before it runs and the loop tests the queue anew, so work that
  // queues more work is served in the same call.
  void runHeldAside() {
    while (!aside.empty()) {
      auto [work, then] = std::move(aside.front());
      aside.pop_front();
      work();
      then();
    }
  }

  // The closures capture this, so the FakeHost must stay in place and outlive the HostServices it
  // gave out.
  HostServices services() {
    HostServices host;
    host.runAside = [this](const Lifetime& owner, std::function<void()> work, std::function<void()> then) {
      // Just the answer is bound to the owner; the work runs either way.
      aside.emplace_back(std::move(work), owner.bind(std::move(then)));
      // Drains the whole queue, so a call made with holdAside off also runs what was held before
      // it.
      if (!holdAside) runHeldAside();
    };
    if (shell) host.invoke = [this](std::string_view name, const Json& args) { return command(name, args); };
    if (shell)
      host.invokeLater = [this](std::string_view name, Json args, std::function<void(CommandReply)> done) {
        // Answers before invokeLater returns, so a caller sees its callback run inside its own
        // call.
        done(command(name, args));
      };
    host.dialogs.openFile = [this](const std::vector<DialogFilter>& f, PathAnswer a) {
      dialogs.push_back({"open", f, "", std::move(a), {}});
    };
    host.dialogs.openFiles = [this](const std::vector<DialogFilter>& f, PathsAnswer a) {
      dialogs.push_back({"openFiles", f, "", {}, std::move(a)});
    };
    host.dialogs.saveFile = [this](const std::vector<DialogFilter>& f, const std::string& d, PathAnswer a) {
      dialogs.push_back({"save", f, d, std::move(a), {}});
    };
    host.dialogs.openFolder = [this](PathAnswer a) { dialogs.push_back({"folder", {}, "", std::move(a), {}}); };
    host.files.readBytes = [this](const std::string& path) -> Result<std::vector<std::uint8_t>> {
      auto it = files.find(path);
      if (it == files.end()) return fail("No such file or directory");
      return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
    };
    host.files.readText = [this](const std::string& path) -> Result<std::string> {
      if (auto error = readErrors.find(path); error != readErrors.end()) return fail(error->second);
      auto it = files.find(path);
      if (it == files.end()) return fail("No such file or directory");
      return it->second;
    };
    // Left unset at 0, so the loop below never steps by 0.
    if (pieceSize > 0)
      host.files.readPieces = [this](const std::string& path,
                                     const std::function<void(std::string_view)>& piece) -> Result<> {
        if (auto error = readErrors.find(path); error != readErrors.end()) return fail(error->second);
        auto it = files.find(path);
        if (it == files.end()) return fail("No such file or directory");
        // With pieceSize 4 a file of 10 bytes arrives as 4, 4 and 2; an empty file gives no piece
        // and still succeeds.
        for (std::size_t at = 0; at < it->second.size(); at += pieceSize)
          piece(std::string_view(it->second).substr(at, pieceSize));
        return {};
      };
    host.files.writeBytes = [this](const std::string& path, std::span<const std::uint8_t> bytes) {
      return write(path, std::string(bytes.begin(), bytes.end()));
    };
    host.files.writeText = [this](const std::string& path, std::string_view text) {
      return write(path, std::string(text));
    };
    host.files.makeFolders = [this](const std::string& path) -> Result<> {
      madeFolders.push_back(path);
      return {};
    };
    host.files.appendText = [this](const std::string& path, std::string_view text) -> Result<> {
      if (unwritable.count(path)) return fail("Permission denied");
      // Appending to a path that is not there creates the file.
      files[path] += text;
      appends.push_back(path);
      return {};
    };
    host.files.removeFile = [this](const std::string& path) -> Result<> {
      if (unwritable.count(path)) return fail("Permission denied");
      // Removing a path that is not there succeeds too and is recorded.
      files.erase(path);
      removed.push_back(path);
      return {};
    };
    host.clipboard.readImage = [this]() -> Result<std::optional<ClipboardImage>> {
      ++clipboardReads;
      return clipboard;
    };
    host.console.error = [this](std::string_view prefix, std::string_view error) {
      logged.emplace_back(std::string(prefix), std::string(error));
    };
    host.admitPath = [this](const std::string& path) { admitted.push_back(path); };
    return host;
  }

 private:
  // Takes the dialog off the queue before its callback runs, so a flow may open the next dialog
  // from inside the answer.
  Dialog take() {
    Dialog d = std::move(dialogs.front());
    dialogs.pop_front();
    return d;
  }

  Result<> write(const std::string& path, std::string bytes) {
    if (unwritable.count(path)) return fail("Permission denied");
    files[path] = std::move(bytes);
    writes.push_back(path);
    return {};
  }

  // "/art/hero.quv" gives "/art". Without a slash rfind finds nothing and the whole path comes
  // back.
  static std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

  CommandReply command(std::string_view name, const Json& args) {
    // Recorded before anything is decided, so refused and unknown commands are listed too. A
    // missing argument makes args.at throw instead of giving a failure reply.
    commands.emplace_back(name);
    if (name == "clipboard_has_image") return CommandReply::success(clipboardHasImage);
    if (name == "clipboard_file_status") return CommandReply::success(fileStatus);
    if (name == "sample_screen_color")
      return screenColor ? CommandReply::success(*screenColor) : CommandReply::failure("unsupported platform");
    if (name == "read_dropped_file") {
      const std::string path = args.at("path").get<std::string>();
      auto it = files.find(path);
      if (it == files.end()) return CommandReply::failure("No such file or directory");
      return CommandReply::success(Json::binary(std::vector<std::uint8_t>(it->second.begin(), it->second.end())));
    }
    if (name == "write_beside") {
      const std::string target = folderOf(args.at("anchor").get<std::string>()) + "/" + args.at("name").get<std::string>();
      if (!write(target, args.at("text").get<std::string>())) return CommandReply::failure("Permission denied");
      return CommandReply::success(target);
    }
    if (name == "agent_write_file") {
      const std::string doc = args.at("docPath").get<std::string>();
      // The size test comes first because size() - 4 would wrap around for a shorter string.
      if (doc.size() < 4 || doc.substr(doc.size() - 4) != ".quv")
        return CommandReply::failure("doc_path must be an absolute path to a .quv file");
      const auto& bytes = args.at("bytes").get_binary();
      const std::string target = folderOf(doc) + "/" + args.at("rel").get<std::string>();
      if (!write(target, std::string(bytes.begin(), bytes.end()))) return CommandReply::failure("Permission denied");
      return CommandReply::success(target);
    }
    return CommandReply::failure("Command " + std::string(name) + " not found");
  }
};

// A path the flows answer through a callback, and whether they answered at all.
struct Answer {
  bool called = false;
  std::optional<std::string> path;
  // The closure writes into this Answer, which must therefore outlive the flow. If called is true
  // and path is empty, the dialog was cancelled; if called is still false, no answer came.
  PathAnswer callback() {
    return [this](std::optional<std::string> p) {
      called = true;
      path = std::move(p);
    };
  }
};

}  // namespace dad::test
