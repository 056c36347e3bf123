#include "src/bridge/sorted_json.h"

#include <utility>

namespace dad::host {

// Each container is emptied as it is moved, so that its destruction does not walk a
// second copy of a large body.
Json orderedJson(nlohmann::json&& sorted) {
  using T = nlohmann::json::value_t;
  switch (sorted.type()) {
    case T::array: {
      auto& items = sorted.get_ref<nlohmann::json::array_t&>();
      Json out = Json::array();
      auto& outItems = out.get_ref<Json::array_t&>();
      outItems.reserve(items.size());
      for (auto& item : items) outItems.push_back(orderedJson(std::move(item)));
      items.clear();
      return out;
    }
    case T::object: {
      auto& members = sorted.get_ref<nlohmann::json::object_t&>();
      Json out = Json::object();
      // Unique keys in order already: append without the ordered map's linear lookup.
      auto& outMembers = out.get_ref<Json::object_t&>();
      outMembers.reserve(members.size());
      for (auto& [key, value] : members) outMembers.emplace_back(key, orderedJson(std::move(value)));
      members.clear();
      return out;
    }
    case T::string: return std::move(sorted.get_ref<std::string&>());
    case T::boolean: return sorted.get<bool>();
    case T::number_integer: return sorted.get<std::int64_t>();
    case T::number_unsigned: return sorted.get<std::uint64_t>();
    case T::number_float: return sorted.get<double>();
    default: return nullptr;
  }
}

}  // namespace dad::host
