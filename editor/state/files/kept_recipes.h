#pragma once
// The export recipes a document keeps, each change one undo step of the document: a
// saved recipe goes first in place of one of its name, a deleted one leaves the list.

#include <string>

#include "editor/core/model/document.h"
#include "editor/state/files/files_state_view.h"

namespace dad {

void keepRecipe(FilesStateView state, const ExportRecipe& recipe);
void dropRecipe(FilesStateView state, const std::string& name);

}  // namespace dad
