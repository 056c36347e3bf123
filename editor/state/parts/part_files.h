#pragma once
// Parts and document files: the names a part takes from a file and gives to one, the
// default name of a new part, bringing a document in as a part, and saving a part as a
// document of its own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

class EditingState;
struct FileIo;

// The file name without folders (either separator) and extension; "part" when nothing
// is left.
std::string partNameFromPath(std::string_view path);
// The part's name made safe for a file ("part" when nothing is left) with ".quv".
std::string partFileName(std::string_view partName);
// From the topmost of the layers' names (or `word` without one), unique among the
// document's part names.
std::string defaultPartName(const Document& doc, const std::vector<std::string>& layerIds, const std::string& word);

struct PartImportOutcome {
  enum class Kind { Imported, PaletteFull, Refused };
  Kind kind = Kind::Refused;
  std::string name;  // the new part's, when imported
  int missing = 0;   // colours without room, when the palette is full
};

// The source becomes a part inside `containerClipId` (the document when none), placed
// above the active layer as one undo step; the new placement layer becomes active and
// its timing is matched.
PartImportOutcome importPartDocument(EditingState& state, const Document& source, const std::string& name,
                                     const std::optional<std::string>& containerClipId, bool nearest);

// A part file read through the document open dialog: nothing when cancelled, a
// document or an unreadable file otherwise.
struct OpenedPart {
  std::optional<Document> doc;  // none when the file is not a readable document
  std::string path;
};
void openPartFile(FileIo& io, std::function<void(OpenedPart)> done);

// Saves the part and the parts it uses as a document through the save dialog; answers
// whether a file was written.
void savePartFile(FileIo& io, const Document& doc, const std::string& clipId, std::function<void(bool)> done);

}  // namespace dad
