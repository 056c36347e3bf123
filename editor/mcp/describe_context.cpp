/*
 * Builds a snapshot of the open tabs in list order, marking as active the one whose id equals that
 * of activeTab.
 */
#include "editor/mcp/describe_context.h"

namespace dad {

DescribeContext describeContextOf(const TabList& tabs) {
  DescribeContext context;
  const Tab& active = activeTab(tabs);
  context.documentPath = active.filePath;
  context.documentDirty = isTabDirty(active);
  for (const Tab& tab : tabs.tabs)
    context.tabs.push_back({tab.id, tab.title, tab.id == active.id, tab.filePath, isTabDirty(tab)});
  return context;
}

}  // namespace dad
