/*
 * Implements two writers behind one interface: one grows a Json tree, the other appends text
 * directly. Both keep a stack of open containers, where each begin pushes, end pops, and the top
 * decides how the next value is attached. In the tree writer every value passes through place; in
 * the text writer separate runs before each key or value and works out the comma. An object member
 * is a key call followed by exactly one value.
 */
#include "editor/core/values/json_out.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"

namespace dad {

// ---- as a value ---------------------------------------------------------------------

JsonValueOut::JsonValueOut() : root_(std::make_unique<Json>()) {}
// Defined here because the header sees only a forward declaration of Json, and unique_ptr needs
// the full type to delete it.
JsonValueOut::~JsonValueOut() = default;

// Puts the value where the writer stands: the root, the open array's end, or the open
// object under the last key (appended: the writers never repeat a key).
Json& JsonValueOut::place(Json v) {
  if (open_.empty()) {
    if (started_) throw std::logic_error("a second JSON value at the top");
    started_ = true;
    *root_ = std::move(v);
    return *root_;
  }
  Json& into = *open_.back();
  if (into.is_array()) {
    into.get_ref<Json::array_t&>().push_back(std::move(v));
    return into.get_ref<Json::array_t&>().back();
  }
  // ordered_map derives from std::vector, and its own emplace searches for the key first;
  // appending through the base avoids that scan for each member.
  auto& members = static_cast<std::vector<Json::object_t::value_type>&>(into.get_ref<Json::object_t&>());
  members.emplace_back(std::move(key_), std::move(v));
  key_.clear();
  return members.back().second;
}

// The stored address stays good while the container is open, because new values go only into the
// innermost one, so no enclosing array or object grows and moves it.
void JsonValueOut::beginObject() { open_.push_back(&place(Json::object())); }
void JsonValueOut::beginArray() { open_.push_back(&place(Json::array())); }
void JsonValueOut::end() {
  if (open_.empty()) throw std::logic_error("no JSON container to close");
  open_.pop_back();
}
void JsonValueOut::key(std::string_view name) { key_.assign(name); }
void JsonValueOut::string(std::string_view text) { place(Json(std::string(text))); }
void JsonValueOut::null() { place(Json(nullptr)); }
void JsonValueOut::boolean(bool b) { place(Json(b)); }
void JsonValueOut::integer(std::int64_t n) { place(Json(n)); }
void JsonValueOut::unsignedInteger(std::uint64_t n) { place(Json(n)); }
void JsonValueOut::number(double n) { place(Json(n)); }
void JsonValueOut::value(const Json& v) { place(v); }

Json JsonValueOut::take() {
  if (!open_.empty()) throw std::logic_error("a JSON container left open");
  return std::move(*root_);
}

// ---- as text ------------------------------------------------------------------------

void JsonTextOut::separate() {
  // In {"a":1,"b":2} the key b writes the comma and then sets afterKey_, so the 2 that follows
  // adds none.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) return;
  if (open_.back().second) out_ += ',';
  open_.back().second = true;
}

void JsonTextOut::beginObject() {
  separate();
  out_ += '{';
  open_.emplace_back(true, false);
}

void JsonTextOut::beginArray() {
  separate();
  out_ += '[';
  open_.emplace_back(false, false);
}

void JsonTextOut::end() {
  if (open_.empty()) throw std::logic_error("no JSON container to close");
  out_ += open_.back().first ? '}' : ']';
  open_.pop_back();
}

void JsonTextOut::key(std::string_view name) {
  separate();
  appendJsonQuoted(out_, name);
  out_ += ':';
  afterKey_ = true;
}

void JsonTextOut::string(std::string_view text) {
  separate();
  appendJsonQuoted(out_, text);
}

void JsonTextOut::null() {
  separate();
  out_ += "null";
}

void JsonTextOut::boolean(bool b) {
  separate();
  out_ += b ? "true" : "false";
}

void JsonTextOut::integer(std::int64_t n) {
  separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void JsonTextOut::unsignedInteger(std::uint64_t n) {
  separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// In jsonText's own form of a number (JavaScript's).
void JsonTextOut::number(double n) { value(Json(n)); }

void JsonTextOut::value(const Json& v) {
  separate();
  appendJsonText(out_, v);
}

}  // namespace dad
