/*
 * Builds the rows that connect the agent commands to the functions that carry them out. Each row
 * holds a command name, how it runs, its arguments with their types, and a captureless handler
 * that reads those arguments by name and turns the outcome into a CommandReply.
 */
#include "src/agent_proc/agent_table.h"

#include "editor/core/command_reply.h"
#include "src/agent_proc/agent_conversations.h"
#include "src/agent_proc/agent_status.h"

namespace dad::host {
namespace {

// For calls whose success carries no value; an error reaches the caller unchanged.
CommandReply answer(const Result<>& result) {
  return result ? CommandReply::success() : CommandReply::failure(result.error());
}

}  // namespace

CommandRows agentCommands() {
  using A = ArgType;
  // The names in a row's argument list must match the strings its handler asks for; the compiler
  // does not check this.
  CommandRows t;
  t.push_back({"agent_status", Runs::Task, {{"cliPathOverride", A::OptionalText}, {"codexPathOverride", A::OptionalText}},
               [](AppState&, const CallArgs& a) {
                 return CommandReply::success(
                     probeAgentClis(a.optionalText("cliPathOverride"), a.optionalText("codexPathOverride")));
               }});
  t.push_back({"agent_start", Runs::Task,
               {{"conversationId", A::Text},
                {"documentId", A::OptionalText},
                {"engine", A::OptionalText},
                {"model", A::OptionalText},
                {"cliPathOverride", A::OptionalText}},
               [](AppState& app, const CallArgs& a) {
                 // Filled by position: two optional texts swapped here would still compile and
                 // reach the wrong field.
                 auto started = spawnAgentConversation(
                     app, {a.text("conversationId"), a.optionalText("documentId"), a.optionalText("engine"),
                           a.optionalText("model"), a.optionalText("cliPathOverride")});
                 if (!started) return CommandReply::failure(started.error());
                 return CommandReply::success(Json{{"cwd", started->string()}});
               }});
  t.push_back({"agent_kill", Runs::Task, {{"conversationId", A::Text}}, [](AppState& app, const CallArgs& a) {
                 // Nothing agentKill returns is looked at, so the reply is success once it comes
                 // back; the send and stop rows pass errors on.
                 agentKill(app, a.text("conversationId"));
                 return CommandReply::success();
               }});
  t.push_back({"agent_send", Runs::Inline, {{"conversationId", A::Text}, {"text", A::Text}},
               [](AppState& app, const CallArgs& a) {
                 return answer(agentSend(app, a.text("conversationId"), a.text("text")));
               }});
  t.push_back({"agent_send_raw", Runs::Inline, {{"conversationId", A::Text}, {"line", A::Text}},
               [](AppState& app, const CallArgs& a) {
                 return answer(agentSendRaw(app, a.text("conversationId"), a.text("line")));
               }});
  t.push_back({"agent_stop", Runs::Inline, {{"conversationId", A::Text}}, [](AppState& app, const CallArgs& a) {
                 return answer(agentStop(app, a.text("conversationId")));
               }});
  return t;
}

}  // namespace dad::host
