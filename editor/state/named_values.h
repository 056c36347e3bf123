#pragma once
// Closed sets of options as enums, each with a table of the names they are stored and
// passed to ops under. One lookup each way serves every table.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace dad {

template <class E>
struct NamedValue {
  E value;
  std::string_view name;
};

// Every value of E is in its table, so the empty name is never returned for one.
template <class E, std::size_t N>
constexpr std::string_view nameIn(const std::array<NamedValue<E>, N>& table, E value) {
  for (const auto& entry : table)
    if (entry.value == value) return entry.name;
  return {};
}

template <class E, std::size_t N>
constexpr std::optional<E> valueIn(const std::array<NamedValue<E>, N>& table,
                                   std::string_view name) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

}  // namespace dad
