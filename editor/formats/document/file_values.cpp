/*
 * Turns loosely typed JSON values into checked C++ values. The small readers take a pointer that
 * may be null and answer null, false or an empty optional, so a lookup can be passed straight into
 * the next reader. listMember, DecodeBudget::take, decodeImageOrFail and canvasSide throw
 * ReadFailure instead, which ends the read with a message naming the problem.
 */
#include "editor/formats/document/file_values.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "editor/core/values/js_value.h"
#include "editor/formats/document/document_file.h"

namespace dad::file_values {

const J* member(const J& v, const char* key) { return jsonMember(v, key); }

// The result points into the list, so it is valid only while the list lives and is not changed.
const J* element(const J* list, std::size_t i) {
  if (!list || !list->is_array() || i >= list->size()) return nullptr;
  return &(*list)[i];
}

bool isText(const J* v) { return v && v->is_string(); }

bool isNonEmptyText(const J* v) { return isText(v) && !v->get_ref<const std::string&>().empty(); }

std::optional<std::string> nonBlankText(const J* v) {
  if (!isText(v)) return std::nullopt;
  std::string trimmed = jsTrim(v->get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<int> integer(const J* v) {
  if (!v || !jsIsInteger(*v)) return std::nullopt;
  return toIntChecked(*v);
}

// Callers may floor, clamp or round the result without testing for NaN or infinity.
std::optional<double> finiteNumber(const J* v) {
  if (!v || !v->is_number()) return std::nullopt;
  double d = v->get<double>();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

bool isTrue(const J* v) { return v && v->is_boolean() && v->get<bool>(); }
bool isFalse(const J* v) { return v && v->is_boolean() && !v->get<bool>(); }

// With a size of 3, positions 0 to 2 pass while 3 and -1 give none; a size of 0 refuses
// everything.
std::optional<std::size_t> position(const J* v, std::size_t size) {
  auto i = integer(v);
  if (!i || *i < 0 || static_cast<std::size_t>(*i) >= size) return std::nullopt;
  return static_cast<std::size_t>(*i);
}

std::string textAsItStands(const J* v) {
  if (!v) return "";
  if (v->is_string()) return v->get<std::string>();
  return jsPlainText(v);
}

const J* listMember(const J& file, const char* key, bool required, bool noNulls) {
  const J* list = member(file, key);
  if (!list) {
    if (required) throw ReadFailure(std::string(key) + " must be a list");
    return nullptr;
  }
  if (!list->is_array()) throw ReadFailure(std::string(key) + " must be a list");
  if (noNulls)
    for (std::size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].is_null())
        throw ReadFailure(std::string(key) + " entry " + std::to_string(i) + " is null");
  return list;
}

void DecodeBudget::take(std::size_t bytes) {
  // Comparing before subtracting keeps the unsigned left_ from wrapping around, and a refused
  // request leaves it unchanged.
  if (bytes > left_) throw ReadFailure("the document's images are too large to open");
  left_ -= bytes;
}

Pixels decodeImageOrFail(const J* text, std::size_t length, DecodeBudget& budget, std::size_t index) {
  if (!isText(text)) throw ReadFailure("image " + std::to_string(index) + " is not base64 text");
  // The requested length is charged before decoding, so an image over the budget fails before any
  // bytes are decoded for it.
  budget.take(length);
  auto bytes = decodeImageBytes(text->get_ref<const std::string&>(), length);
  if (!bytes) throw ReadFailure("image " + std::to_string(index) + " is not base64 text");
  return std::move(*bytes);
}

int canvasSide(const J* v, const char* name) {
  auto side = integer(v);
  // A missing value or a fraction such as 16.5 gives no integer and fails here together with 0 and
  // oversized sides.
  if (!side || *side < 1 || *side > kMaxReadCanvasSide)
    throw ReadFailure(std::string("the document's ") + name + " " + jsJsonText(v) +
                      " is not a supported canvas size (1.." + std::to_string(kMaxReadCanvasSide) +
                      ")");
  return *side;
}

}  // namespace dad::file_values
