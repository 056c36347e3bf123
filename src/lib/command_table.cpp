/*
 * Holds the general commands and runs any command of the joined table by name. A call passes
 * admit, which finds the row and checks the permission, then runEntry, which decodes the arguments
 * and calls the body. invokeCommandNow answers on the calling thread, while invokeCommand hands
 * its reply to a callback and sends Task rows to the pool. The bodies share the AppState they are
 * given.
 */
#include "src/lib/command_table.h"

#include <algorithm>
#include <string>

#include "editor/core/command_reply.h"
#include "src/lib/file_commands.h"
#include "src/lib/palette_fetch.h"
#include "src/lib/platform_commands.h"

namespace dad::host {
namespace {

using A = ArgType;

// The keys and types in a row's specs must match what its body asks of CallArgs, because the
// accessors throw on an undeclared key. A changed key has to be changed in both places.
CommandRows generalCommands() {
  CommandRows t;
  t.push_back({"take_pending_open_files", Runs::Inline, {},
               [](AppState& app, const CallArgs&) { return takePendingOpenFiles(app.pending); }});
  t.push_back({"read_dropped_file", Runs::Inline, {{"path", A::Text}},
               [](AppState&, const CallArgs& a) { return readDroppedFile(a.text("path")); }});
  t.push_back({"write_beside", Runs::Inline, {{"anchor", A::Text}, {"name", A::Text}, {"text", A::Text}},
               [](AppState& app, const CallArgs& a) {
                 return writeBeside(app.scope, a.text("anchor"), a.text("name"), a.text("text"));
               }});
  t.push_back({"find_style_files", Runs::Inline, {{"anchor", A::Text}},
               [](AppState&, const CallArgs& a) { return findStyleFiles(a.text("anchor")); }});
  t.push_back({"agent_read_quv", Runs::Inline, {{"path", A::Text}},
               [](AppState& app, const CallArgs& a) { return agentReadQuv(app.scope, a.text("path")); }});
  t.push_back({"agent_check_quv", Runs::Inline, {{"path", A::Text}},
               [](AppState& app, const CallArgs& a) { return agentCheckQuv(app.scope, a.text("path")); }});
  t.push_back({"agent_write_file", Runs::Inline, {{"docPath", A::Text}, {"rel", A::Text}, {"bytes", A::Bytes}},
               [](AppState& app, const CallArgs& a) {
                 return agentWriteFile(app.scope, a.text("docPath"), a.text("rel"), a.bytes("bytes"));
               }});
  t.push_back({"clipboard_has_image", Runs::Inline, {},
               [](AppState& app, const CallArgs&) { return clipboardHasImage(attachedHooks(app.platform)); }});
  t.push_back({"clipboard_file_status", Runs::Inline, {},
               [](AppState&, const CallArgs&) { return clipboardFileStatus(); }});
  t.push_back({"install_mcpb", Runs::Inline, {},
               [](AppState& app, const CallArgs&) {
                 return installMcpb(systemMcpbPlaces(), attachedHooks(app.platform));
               }});
  t.push_back({"open_deeplink", Runs::Inline, {{"url", A::Text}},
               [](AppState& app, const CallArgs& a) {
                 return openDeeplink(attachedHooks(app.platform), a.text("url"));
               }});
  // A Task body runs on the pool when it comes through invokeCommand, so whatever it touches in
  // the state must bear use from another thread.
  t.push_back({"sample_screen_color", Runs::Task, {}, [](AppState&, const CallArgs&) { return sampleScreenColor(); }});
  t.push_back({"set_hand_cursor", Runs::Inline, {}, [](AppState&, const CallArgs&) { return setHandCursor(); }});
  t.push_back({"fetch_lospec_palette", Runs::Task, {{"slug", A::Text}},
               [](AppState&, const CallArgs& a) { return fetchLospecPalette(a.text("slug")); }});
  return t;
}

bool permitted(const AppState& app, std::string_view name) {
  const auto& p = app.config.permittedCommands;
  return std::find(p.begin(), p.end(), name) != p.end();
}

// The shell's checks before the table: permission, then the name.
const CommandEntry* admit(AppState& app, std::string_view name, CommandReply& refusal) {
  // The lookup comes first, so an unknown name is answered with "not found" whatever the
  // permissions say. The refusal is written only when null is returned.
  const CommandEntry* entry = findCommand(app.commands, name);
  if (!entry) {
    refusal = CommandReply::failure("Command " + std::string(name) + " not found");
  } else if (!permitted(app, name)) {
    refusal = CommandReply::failure("Command " + std::string(name) + " not allowed by ACL");
    entry = nullptr;
  }
  return entry;
}

CommandReply runEntry(AppState& app, const CommandEntry& entry, const nlohmann::ordered_json& args) {
  auto decoded = decodeArgs(entry.name, entry.args, args);
  // The body never sees partly decoded arguments: any failure becomes the reply here.
  if (!decoded) return CommandReply::failure(decoded.error());
  return entry.body(app, *decoded);
}

}  // namespace

CommandRows commandTable(CommandRows moduleRows) {
  CommandRows table = generalCommands();
  for (auto& row : moduleRows) {
    auto same = std::find_if(table.begin(), table.end(), [&](const CommandEntry& e) { return e.name == row.name; });
    // A module's row replaces a general one of the same name and keeps its position, so names stay
    // unique. If two module rows share a name, the later one wins.
    if (same != table.end()) {
      *same = std::move(row);
    } else {
      table.push_back(std::move(row));
    }
  }
  return table;
}

// The pointer refers into the given table and stays valid only while that table is neither changed
// nor destroyed.
const CommandEntry* findCommand(const CommandRows& table, std::string_view name) {
  for (const auto& e : table)
    if (e.name == name) return &e;
  return nullptr;
}

// Ignores the row's Runs value: even a Task command runs here, and the caller waits for it.
CommandReply invokeCommandNow(AppState& app, std::string_view name, const nlohmann::ordered_json& args) {
  CommandReply refusal;
  const CommandEntry* entry = admit(app, name, refusal);
  return entry ? runEntry(app, *entry, args) : refusal;
}

void invokeCommand(AppState& app, std::string_view name, nlohmann::ordered_json args,
                   std::function<void(CommandReply)> done) {
  CommandReply refusal;
  const CommandEntry* entry = admit(app, name, refusal);
  if (!entry) return done(std::move(refusal));
  // For a refusal or an Inline row, `done` runs before this function returns, so the caller must
  // be ready for its reply by then.
  if (entry->runs == Runs::Inline) return done(runEntry(app, *entry, args));
  // The closure owns the arguments and the callback, since the call has returned by the time it
  // may run. The row pointer stays good because the state's command table is const, but the state
  // itself must outlive the queued task. The name is not captured, as its view may dangle by then.
  app.tasks.post([&app, entry, args = std::move(args), done = std::move(done)] {
    done(runEntry(app, *entry, args));
  });
}

InvokeCommand inlineInvoker(AppState& app) {
  // The invoker holds the state by reference and must not be called after the state is gone.
  return [&app](std::string_view name, const nlohmann::ordered_json& args) {
    return invokeCommandNow(app, name, args);
  };
}

}  // namespace dad::host
