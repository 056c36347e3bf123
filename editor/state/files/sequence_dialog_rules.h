#pragma once
// The sequence export dialog's rules: the chosen frames and the file names the export
// will use, from the same naming rules as every other export.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/file_naming.h"
#include "editor/state/window_text.h"

namespace dad {

struct SequenceForm {
  std::string format = "png";        // png | gif
  std::optional<std::string> tagId;  // none: all frames
  int scale = 1;
};

struct SequencePlan {
  std::vector<std::string> frameIds;
  std::optional<std::string> tagName;
  std::vector<SequenceFileName> pngNames;  // for png
  std::string gifName;                     // for gif
  bool empty() const { return frameIds.empty(); }
};
SequencePlan planSequence(const Document& doc, const SequenceForm& form, const std::string& baseName);
std::string sequenceSummary(const SequencePlan& plan, const SequenceForm& form, const WindowText& text);

// "{first} (1 file)" or "{first} … {last} ({n} files)" under the given key.
std::string fileRangeText(std::string_view key, const std::vector<std::string>& names, const WindowText& text);

}  // namespace dad
