#pragma once
// What one agent op list may hold in memory: the pixel buffers that only its undo data
// keeps (those the ops replaced), and the new images its canvas resizes would make.
// Both are bounded so that one small call cannot take the machine's memory.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/ops/op_result.h"

namespace dad {

inline constexpr std::size_t kOpListMemoryLimit = std::size_t{1} << 30;  // 1 GiB

// Why the list is refused before it runs: its resizes would make more new images than
// the limit, counted on the document as it is. Nothing when it may run.
std::optional<std::string> opListMemoryRefusal(const Document& doc, const std::vector<OpJson>& ops,
                                               std::size_t limit = kOpListMemoryLimit);

// Follows a running op list: each look adds the buffers the document used at the last
// look and no longer uses, which from then on only the list's undo data holds.
class HeldPixels {
 public:
  explicit HeldPixels(const Document& doc);
  // The bytes held so far.
  std::size_t look(const Document& doc);

 private:
  std::unordered_set<PixelsPtr> inUse_;
  std::size_t held_ = 0;
};

std::string megabytes(std::size_t bytes);

}  // namespace dad
