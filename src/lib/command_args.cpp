/*
 * Checks a command's JSON arguments against its specs and keeps them as typed values. decodeArgs
 * looks up each declared key, readValue picks the reader for its type, and the first failure ends
 * the decoding with its reason. The body then fetches the values through the accessors, which must
 * be asked for declared keys with the matching type. Keys that no spec names are ignored.
 */
#include "src/lib/command_args.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "editor/core/values/js_value.h"
#include "editor/core/values/result.h"

namespace dad::host {
namespace {

using ordered_json = nlohmann::ordered_json;

// How a wrong value is named in the failure text.
std::string describe(const ordered_json& v) {
  switch (v.type()) {
    case ordered_json::value_t::null: return "null";
    case ordered_json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case ordered_json::value_t::string: return "string " + v.dump();
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case ordered_json::value_t::number_float: return "floating point `" + jsNumberToString(v.get<double>()) + "`";
    case ordered_json::value_t::array: return "sequence";
    case ordered_json::value_t::binary: return "byte array";
    default: return "map";
  }
}

// For a value of the wrong kind; invalidValue is for a number of the right kind outside its range.
// Reading 300 as a byte gives "invalid value: integer `300`, expected u8".
std::string invalidType(const ordered_json& v, std::string_view expected) {
  return "invalid type: " + describe(v) + ", expected " + std::string(expected);
}

std::string invalidValue(const ordered_json& v, std::string_view expected) {
  return "invalid value: " + describe(v) + ", expected " + std::string(expected);
}

// An integer-valued number within [lo, hi], or the reason it is not.
template <typename T>
Result<T> readInteger(const ordered_json& v, std::string_view expected) {
  using Limits = std::numeric_limits<T>;
  const auto lo = static_cast<std::int64_t>(Limits::min());
  const auto hi = static_cast<std::uint64_t>(Limits::max());
  // The library's is_number_integer also holds for unsigned numbers, so this test must come first:
  // a value above 2^63-1 read as int64 would turn negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > hi) return fail(invalidValue(v, expected));
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    // Only a positive number is cast to unsigned. Cast as well, -5 would become a huge number and
    // be refused as an int32.
    if (i < lo || (i > 0 && static_cast<std::uint64_t>(i) > hi)) return fail(invalidValue(v, expected));
    return static_cast<T>(i);
  }
  if (v.is_number_float()) {
    // Numbers from the editor may arrive as doubles; whole ones in range count.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d) return fail(invalidType(v, expected));
    // The upper bound is 2^digits, one past the maximum, and exact as a double; the 64-bit maximum
    // itself would round up to 2^64. For a byte, digits is 8, so 255.0 passes and 256.0 fails.
    if (d < static_cast<double>(lo) || d >= std::ldexp(1.0, Limits::digits)) return fail(invalidValue(v, expected));
    return static_cast<T>(d);
  }
  return fail(invalidType(v, expected));
}

Result<std::vector<std::uint8_t>> readBytes(const ordered_json& v) {
  if (v.is_binary()) {
    const auto& b = v.get_binary();
    return std::vector<std::uint8_t>(b.begin(), b.end());
  }
  if (!v.is_array()) return fail(invalidType(v, "a sequence"));
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const auto& e : v) {
    // One bad element fails the whole argument, and the bytes read so far are dropped.
    out.push_back(TRY(readInteger<std::uint8_t>(e, "u8")));
  }
  return out;
}

Result<CallArgs::Value> readValue(const ordered_json& v, ArgType type) {
  switch (type) {
    case ArgType::Text:
    case ArgType::OptionalText:
      if (!v.is_string()) return fail(invalidType(v, "a string"));
      return CallArgs::Value(v.get<std::string>());
    case ArgType::UnsignedId: {
      return CallArgs::Value(TRY(readInteger<std::uint64_t>(v, "u64")));
    }
    case ArgType::Int32: {
      return CallArgs::Value(TRY(readInteger<std::int32_t>(v, "i32")));
    }
    case ArgType::Bytes: {
      return CallArgs::Value(TRY(readBytes(v)));
    }
    case ArgType::AnyJson: return CallArgs::Value(v);
  }
  // Every enumerator returns above, so only a value outside the enumeration gets here.
  return fail("unknown argument type");
}

}  // namespace

const CallArgs::Value& CallArgs::get(std::string_view key) const {
  for (const auto& [k, v] : values_)
    if (k == key) return v;
  // An undeclared key is a mistake in the command's row, not in the caller's input, so it throws
  // instead of answering a failure.
  throw std::logic_error("argument not declared: " + std::string(key));
}

// Appends without looking for the key; since get takes the first match, a second value under the
// same key would stay hidden.
void CallArgs::set(std::string_view key, Value value) {
  values_.emplace_back(std::string(key), std::move(value));
}

// std::get throws when the key holds another type. The reference points into this object, so it
// must not outlive it.
const std::string& CallArgs::text(std::string_view key) const { return std::get<std::string>(get(key)); }

std::optional<std::string> CallArgs::optionalText(std::string_view key) const {
  const auto& v = get(key);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}

std::uint64_t CallArgs::unsignedId(std::string_view key) const { return std::get<std::uint64_t>(get(key)); }
std::int32_t CallArgs::int32(std::string_view key) const { return std::get<std::int32_t>(get(key)); }

const std::vector<std::uint8_t>& CallArgs::bytes(std::string_view key) const {
  return std::get<std::vector<std::uint8_t>>(get(key));
}

const nlohmann::ordered_json& CallArgs::json(std::string_view key) const {
  return std::get<nlohmann::ordered_json>(get(key));
}

Result<CallArgs> decodeArgs(std::string_view command, std::span<const ArgSpec> specs,
                            const nlohmann::ordered_json& args) {
  CallArgs out;
  for (const auto& spec : specs) {
    // Arguments that are not an object count as having no keys, so a command without required keys
    // accepts even null.
    const ordered_json* v = args.is_object() ? jsonMember(args, std::string(spec.key).c_str()) : nullptr;
    const auto invalidArgs = [&](const std::string& reason) {
      return fail("invalid args `" + std::string(spec.key) + "` for command `" + std::string(command) +
                  "`: " + reason);
    };
    const bool optional = spec.type == ArgType::OptionalText;
    // Null means "not given" only for OptionalText. For Text it reaches readValue and fails as a
    // wrong type, and for AnyJson it is kept as the value.
    if (!v || (optional && v->is_null())) {
      if (!optional)
        return invalidArgs("command " + std::string(command) + " missing required key " + std::string(spec.key));
      // The empty value marks the key as declared; without it, optionalText would throw instead of
      // answering nothing.
      out.set(spec.key, std::monostate{});
      continue;
    }
    auto value = readValue(*v, spec.type);
    if (!value) return invalidArgs(value.error());
    out.set(spec.key, std::move(*value));
  }
  return out;
}

}  // namespace dad::host
