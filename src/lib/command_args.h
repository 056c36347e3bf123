#pragma once
// Decoding a command's JSON arguments before its body runs. A required key that is
// absent, or a value of the wrong type, fails the call with the shell's argument text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/result.h"

namespace dad::host {

enum class ArgType {
  Text,
  OptionalText,  // absent or null: not given
  UnsignedId,    // a non-negative integer that fits 64 bits
  Int32,         // an integer within the signed 32-bit range
  Bytes,         // integers 0..255 (an array, or a binary value in-process)
  AnyJson,       // any value, null included
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

class CallArgs {
 public:
  using Value = std::variant<std::monostate, std::string, std::uint64_t, std::int32_t,
                             std::vector<std::uint8_t>, nlohmann::ordered_json>;

  const std::string& text(std::string_view key) const;
  std::optional<std::string> optionalText(std::string_view key) const;
  std::uint64_t unsignedId(std::string_view key) const;
  std::int32_t int32(std::string_view key) const;
  const std::vector<std::uint8_t>& bytes(std::string_view key) const;
  const nlohmann::ordered_json& json(std::string_view key) const;

  void set(std::string_view key, Value value);

 private:
  const Value& get(std::string_view key) const;
  std::vector<std::pair<std::string, Value>> values_;
};

// Reads the keys in the order of the specs and stops at the first failure, whose text
// names the key and the command.
Result<CallArgs> decodeArgs(std::string_view command,
                            std::span<const ArgSpec> specs,
                            const nlohmann::ordered_json& args);

}  // namespace dad::host
