#pragma once
// The open tabs as the agents' document host finds them: a tab's id is the documentId
// a request names.

#include "editor/state/bridge_host.h"
#include "editor/state/tab_list.h"

namespace dad {

// Reads the list at call time; an unknown id finds nothing.
DocumentHost documentHostOver(TabList& tabs);

}  // namespace dad
