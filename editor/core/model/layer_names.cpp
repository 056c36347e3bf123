/*
 * Names are found by counting upwards until a free one turns up, and a generated name is treated
 * like a missing one.
 */
#include "editor/core/model/layer_names.h"

#include <algorithm>
#include <cctype>

namespace dad {

namespace {

bool isGeneratedLayerName(const std::string& name) {
  static const std::string prefix = "Layer ";
  // all_of is true for an empty range, so the size test is what keeps a bare "Layer " from
  // counting as generated.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string firstFree(const std::string& stem, int from, const std::unordered_set<std::string>& taken) {
  for (int k = from;; ++k) {
    std::string candidate = stem + " " + std::to_string(k);
    if (!taken.count(candidate)) return candidate;
  }
}

}  // namespace

std::string uniqueLayerName(const std::optional<std::string>& name,
                            const std::unordered_set<std::string>& taken, const std::string& baseWord) {
  if (!name || isGeneratedLayerName(*name)) return firstFree(baseWord, 1, taken);
  if (!taken.count(*name)) return *name;
  // With "Sky" and "Sky 2" taken, "Sky" becomes "Sky 3".
  return firstFree(*name, 2, taken);
}

}  // namespace dad
