#pragma once
// Reading loosely typed file values the way the files were written: members that may be
// missing or of any type, JavaScript's integer test, "non-blank" text, and the one
// failure that stops a read.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad::file_values {

using J = Json;

// Thrown inside the readers for a file that breaks the file's rules; the entry points
// turn it into a read error.
struct ReadFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const J* member(const J& v, const char* key);
const J* element(const J* list, std::size_t i);
bool isText(const J* v);
bool isNonEmptyText(const J* v);
// The trimmed text when it is text with non-blank content.
std::optional<std::string> nonBlankText(const J* v);
// The value when it is a number with an integer value within int range.
std::optional<int> integer(const J* v);
std::optional<double> finiteNumber(const J* v);
bool isTrue(const J* v);
bool isFalse(const J* v);
// A position into a list of `size` entries.
std::optional<std::size_t> position(const J* v, std::size_t size);
// The text of a field that the file holds "as it stands": text as is, a missing value
// as "", any other value as JavaScript's String() of it.
std::string textAsItStands(const J* v);

// A list member that must be a list (`required`) or may be absent; throws when it is
// of another type or, with `noNulls`, holds a null entry.
const J* listMember(const J& file, const char* key, bool required, bool noNulls);

// Decoding budget: every image a reader expands counts against it, so a small file
// cannot ask for unbounded memory.
class DecodeBudget {
 public:
  explicit DecodeBudget(std::size_t bytes) : left_(bytes) {}
  void take(std::size_t bytes);

 private:
  std::size_t left_;
};

inline constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 30;

// The decoded image cut or padded to `length` bytes; throws when the value is not
// base64 text.
Pixels decodeImageOrFail(const J* text, std::size_t length, DecodeBudget& budget, std::size_t index);

// The canvas side, or a read failure for a size the readers will not allocate.
int canvasSide(const J* v, const char* name);

}  // namespace dad::file_values
