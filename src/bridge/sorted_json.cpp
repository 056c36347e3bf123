#include "src/bridge/sorted_json.h"

namespace dad::host {

Json orderedCopy(const nlohmann::json& sorted) {
  switch (sorted.type()) {
    case nlohmann::json::value_t::array: {
      Json out = Json::array();
      out.get_ref<Json::array_t&>().reserve(sorted.size());
      for (const auto& item : sorted) out.push_back(orderedCopy(item));
      return out;
    }
    case nlohmann::json::value_t::object: {
      Json out = Json::object();
      // Unique keys in order already: append without the ordered map's linear lookup.
      auto& members = out.get_ref<Json::object_t&>();
      members.reserve(sorted.size());
      for (auto it = sorted.cbegin(); it != sorted.cend(); ++it) members.emplace_back(it.key(), orderedCopy(*it));
      return out;
    }
    case nlohmann::json::value_t::string: return sorted.get_ref<const std::string&>();
    case nlohmann::json::value_t::boolean: return sorted.get<bool>();
    case nlohmann::json::value_t::number_integer: return sorted.get<std::int64_t>();
    case nlohmann::json::value_t::number_unsigned: return sorted.get<std::uint64_t>();
    case nlohmann::json::value_t::number_float: return sorted.get<double>();
    default: return nullptr;
  }
}

}  // namespace dad::host
