#pragma once
// A dialog that stands while long work runs off the interface thread: a busy bar and
// Cancel. The window stays usable meanwhile.

#include <functional>
#include <string>

#include "editor/ui/dialog_opener.h"

namespace dad {

// Cancel (or Escape) closes the dialog and runs `onCancel`; the owner closes it when the
// work ends.
DialogHandle openProgressDialog(QWidget* window, const std::string& title, const std::string& cancel,
                                std::function<void()> onCancel);

}  // namespace dad
