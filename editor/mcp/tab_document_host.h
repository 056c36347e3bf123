#pragma once
// The document host over the window's tabs and file flows: a tab's id is the
// documentId a request names, agents open files through agent_read_quv into ordinary
// tabs, and a tab is saved through the user's own save flow to the path it has.

#include "editor/mcp/document_host.h"
#include "editor/state/files/file_flows.h"
#include "editor/state/files/tab_list.h"

namespace dad {

// Finds the tabs only: opening, saving and exporting are unavailable.
DocumentHost documentHostOver(TabList& tabs);
DocumentHost documentHostOver(FileFlows& flows);

// The callbacks the host is made of, read at call time.
DocumentHostCallbacks tabCallbacksOver(TabList& tabs);
DocumentHostCallbacks fileCallbacksOver(FileFlows& flows);

}  // namespace dad
