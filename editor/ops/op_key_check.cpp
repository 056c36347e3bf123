/*
 * Refuses an op that carries a parameter its registry row does not list. The keys are walked in
 * JavaScript enumeration order, which decides which of several bad keys is reported. The message
 * is a hand-written hint if one exists, else the accepted keys plus other ops that take the key.
 */
#include "editor/ops/op_key_check.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "editor/core/values/text_excerpt.h"
#include "editor/ops/op_registry.h"

namespace dad {

namespace {

// The index value of a canonical array-index key, or nothing.
std::optional<std::uint64_t> arrayIndexKey(const std::string& key) {
  // The largest index, 4294967294, has ten digits, so longer keys cannot qualify and the sum below
  // cannot overflow 64 bits.
  if (key.empty() || key.size() > 10) return std::nullopt;
  // "0" is an index, but "07" is not canonical and stays an ordinary key.
  if (key.size() > 1 && key[0] == '0') return std::nullopt;
  std::uint64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v >= 4294967295ull) return std::nullopt;
  return v;
}

std::string joined(const std::vector<std::string_view>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> jsKeyOrder(const OpJson& object) {
  std::vector<std::string> out;
  if (!object.is_object()) return out;
  std::vector<std::pair<std::uint64_t, std::string>> indices;
  std::vector<std::string> others;
  for (const auto& [key, value] : object.items()) {
    if (auto index = arrayIndexKey(key)) indices.emplace_back(*index, key);
    else others.push_back(key);
  }
  // Sorts by number, so "7" comes before "42"; the keys "b", "42", "7" come out as "7", "42", "b".
  std::sort(indices.begin(), indices.end());
  out.reserve(indices.size() + others.size());
  for (auto& [index, key] : indices) out.push_back(std::move(key));
  for (auto& key : others) out.push_back(std::move(key));
  return out;
}

std::optional<std::string> validateOpKeys(const OpJson& op) {
  if (!op.is_object()) return std::nullopt;
  auto name = op.find("op");
  if (name == op.end() || !name->is_string()) return std::nullopt;
  const std::string& opName = name->get_ref<const std::string&>();
  const OpSpec* spec = findOpSpec(opName);
  if (!spec) return std::nullopt;
  for (const auto& key : jsKeyOrder(op)) {
    // The "op" key is in no row's list, so it has to be let through here.
    if (key == "op" || opAcceptsKey(*spec, key)) continue;
    if (auto hint = opParameterHint(opName, key))
      return "unknown parameter '" + key + "' for op '" + opName + "' \u2014 " + std::string(*hint);
    std::string message = "unknown parameter '" + textExcerpt(key) + "' for op '" + opName +
                          "'. Accepted: " + joined(spec->keys);
    // Empty when no op knows the key, and the suffix is then left off.
    auto others = opsAcceptingKey(key);
    if (!others.empty()) message += " ('" + key + "' is accepted by: " + joined(others) + ")";
    return message;
  }
  return std::nullopt;
}

}  // namespace dad
