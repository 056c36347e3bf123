#pragma once
// The agents' request loop as the window wires it: requests arrive as `mcp:request`
// events, run against the editing state's bridge host of the moment, read style files
// through `find_style_files` and are answered through `mcp_respond`.

#include "editor/mcp/mcp_bridge.h"
#include "editor/host/host_services.h"

namespace dad {

class EditingState;
struct TabList;

// The state and the touches outlive the loop; outside the desktop shell (no listen)
// nothing is installed.
McpBridgeWiring agentBridgeWiring(EditingState& editing, AgentTouches& touches, const HostServices& host);

// A closed tab's editor leaves the touches, so a later editor at the same address never
// inherits its save guard.
void forgetClosedTabs(AgentTouches& touches, const TabList& tabs);

}  // namespace dad
