/*
 * Finds tabs by id through a pointer to the list, which must outlive the returned host.
 */
#include "editor/state/tab_document_host.h"

namespace dad {

DocumentHost documentHostOver(TabList& tabs) {
  DocumentHost host;
  host.getEditorById = [list = &tabs](const std::string& id) -> std::optional<DocumentTarget> {
    const Tab* tab = findTab(*list, id);
    // A tab without an editor counts as not found.
    if (!tab || !tab->editor) return std::nullopt;
    return DocumentTarget{tab->editor.get(), tab->id == list->activeTabId, tab->filePath};
  };
  return host;
}

}  // namespace dad
