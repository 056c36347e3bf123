/*
 * Builds command rows that pair a name and its argument types with a handler, which passes the
 * arguments to the bridge or MCP state and wraps the outcome as a reply.
 */
#include "src/servers/server_table.h"

#include "editor/core/command_reply.h"
#include "src/bridge/answer_slots.h"
#include "src/lib/app_state.h"
#include "src/mcp_http/mcp_endpoint.h"

namespace dad::host {

CommandRows serverCommands() {
  using A = ArgType;
  CommandRows t;
  t.push_back({"mcp_respond", Runs::Inline, {{"id", A::UnsignedId}, {"response", A::AnyJson}},
               [](AppState& app, const CallArgs& a) {
                 // The keys and getters must agree with the types declared in the row above.
                 mcpRespond(app.bridge, a.unsignedId("id"), a.json("response"));
                 return CommandReply::success();
               }});
  t.push_back({"mcp_begin", Runs::Inline, {{"id", A::UnsignedId}},
               [](AppState& app, const CallArgs& a) {
                 return CommandReply::success(mcpBegin(app.bridge, a.unsignedId("id")));
               }});
  t.push_back({"mcp_endpoint", Runs::Inline, {},
               [](AppState& app, const CallArgs&) { return CommandReply::success(mcpEndpoint(app.mcp)); }});
  return t;
}

}  // namespace dad::host
