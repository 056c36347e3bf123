#pragma once
// The document file (.quv, and the legacy .fenru): one JSON object. The writer gives
// the object in the file's key order; the reader turns a parsed file of any version
// back into a document, repairing what does not fit and refusing only what cannot be
// a document at all.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

using FileJson = Json;

// ---- writing ---------------------------------------------------------------------------

// The file object, keys in the file's order; absent keys are left out. `version` is 6
// when the document has parts, else 4.
FileJson serializeDocument(const Document& doc);
// The file text: two-space indentation, raw UTF-8, no final newline.
std::string documentFileText(const Document& doc);
std::string documentFileText(const FileJson& file);
// The same text in pieces, for writing a file without holding all of it at once.
using DocumentTextSink = std::function<void(std::string_view piece)>;
void writeDocumentText(const Document& doc, const DocumentTextSink& sink);

// ---- reading ---------------------------------------------------------------------------

// A value that is not a document file at all (callers report it in their own words).
struct NotADocument {};
// A document file that breaks the file's rules; the text says what.
struct DocumentReadError {
  std::string message;
};
using DocumentRead = std::variant<NotADocument, Document, DocumentReadError>;

// Dispatches on `version`: 4 to 6 here, 3 and anything older to the older readers,
// a number above 6 is not a document. Never throws.
DocumentRead readDocument(const FileJson& file);
// The same over the file's text; text that is not JSON is a read error.
DocumentRead readDocumentText(std::string_view text);

const Document* readDocumentResult(const DocumentRead& read);
const std::string* readDocumentError(const DocumentRead& read);

// Sizes the reader takes on; larger ones are refused as read errors rather than
// allocated. Parts are limited to 1..200 by their own rule.
inline constexpr int kMaxReadCanvasSide = 4096;

// ---- pieces shared with the older readers ---------------------------------------------------

std::string bytesToBase64(const Pixels& bytes);
// Nothing when the text is not (forgiving) base64.
std::optional<Pixels> base64ToBytes(std::string_view text);
// Exactly `length` bytes: the decoded ones, cut or padded with 0; nothing when the
// text is not base64.
std::optional<Pixels> decodeImageBytes(std::string_view text, std::size_t length);

}  // namespace dad
