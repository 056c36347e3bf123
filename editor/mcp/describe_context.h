#pragma once
// What agents are told of the open tabs: the active document's path and unsaved state,
// and every tab in tab order.

#include "editor/state/bridge_host.h"
#include "editor/state/files/tab_list.h"

namespace dad {

// Without a placed reference image (the reference is added by its own handlers).
DescribeContext describeContextOf(const TabList& tabs);

}  // namespace dad
