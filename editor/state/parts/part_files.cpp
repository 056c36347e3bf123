/*
 * Carries parts between the editing state and document files. On the way in, openPartFile reads a
 * chosen file into a Document, and importPartDocument takes a Document, builds the import command
 * against the root document, runs it, and then activates and times the new layer. On the way out,
 * savePartFile extracts the part and hands it to the document save. Both file functions report
 * through a callback given by the caller.
 */
#include "editor/state/parts/part_files.h"

#include <algorithm>
#include <unordered_set>
#include <variant>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/model/layer_names.h"
#include "editor/formats/document/document_file.h"
#include "editor/state/editing_state.h"
#include "editor/state/files/file_io.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/parts/part_actions.h"
#include "editor/state/parts/part_extract.h"
#include "editor/state/parts/part_import.h"
#include "editor/state/files/path_names.h"

namespace dad {

std::string partNameFromPath(std::string_view path) {
  std::string name = withoutExtension(baseName(path));
  return name.empty() ? "part" : name;
}

std::string partFileName(std::string_view partName) {
  std::string safe = sanitizeVariantName(partName);
  return (safe.empty() ? std::string("part") : safe) + ".quv";
}

std::string defaultPartName(const Document& doc, const std::vector<std::string>& layerIds, const std::string& word) {
  // Stays at -1 when no layer ids are given, which leaves the name unset so that the word is used
  // in its place.
  int top = -1;
  for (const std::string& id : layerIds) top = std::max(top, layerIndex(doc.layers, id));
  std::optional<std::string> name;
  if (top >= 0) name = doc.layers[static_cast<std::size_t>(top)]->name;
  std::unordered_set<std::string> taken;
  for (const ClipP& clip : doc.clips) taken.insert(clip->name);
  return uniqueLayerName(name, taken, word);
}

PartImportOutcome importPartDocument(EditingState& state, const Document& source, const std::string& name,
                                     const std::optional<std::string>& containerClipId, bool nearest) {
  ImportClipOptions options;
  options.name = name;
  options.containerClipId = containerClipId;
  if (!state.activeLayerId().empty()) options.aboveLayerId = state.activeLayerId();
  options.nearest = nearest;
  auto made = importClipCommand(state.rootEditor().doc(), source, options);
  if (!made) {
    // Only a full palette is told apart, with its count of missing colours; other refusals come
    // back as the default Refused outcome.
    if (made.error().reason == "paletteFull")
      return {PartImportOutcome::Kind::PaletteFull, {}, made.error().missing};
    return {};
  }
  state.runCommand(std::move(made->command));
  setActiveLayer(state.layerActions(), made->layerId);
  fitPlacementTiming(state, made->layerId);
  return {PartImportOutcome::Kind::Imported, made->name, 0};
}

void openPartFile(FileIo& io, std::function<void(OpenedPart)> done) {
  constexpr const char* prefix = "Failed to read .quv file:";
  static const DialogFilter filter{"Dad Oderov File", {"quv", "fenru"}};
  file_io_detail::openOne(io, filter, prefix, [&io, done](std::optional<std::string> path) {
    // A cancelled dialog ends here without calling done, whereas an unreadable file is logged and
    // still reaches done with an empty doc.
    if (!path) return;
    OpenedPart opened{std::nullopt, *path};
    const Result<std::string> text = file_io_detail::readText(io, *path);
    if (!text) {
      file_io_detail::logFailure(io, prefix, text.error());
    } else if (DocumentRead read = readDocumentText(*text); auto* doc = std::get_if<Document>(&read)) {
      opened.doc = std::move(*doc);
    } else {
      // The reader may give no error text, so a general message stands in for it.
      const std::string* error = readDocumentError(read);
      file_io_detail::logFailure(io, prefix, error ? *error : "not a document file");
    }
    done(std::move(opened));
  });
}

void savePartFile(FileIo& io, const Document& doc, const std::string& clipId, std::function<void(bool)> done) {
  ClipP clip = findClip(doc, clipId);
  std::optional<Document> part = clip ? extractPart(doc, clipId) : std::nullopt;
  // An unknown part answers false at once and the save is not started.
  if (!part) return done(false);
  saveQuv(io, *part, std::nullopt, partFileName(clip->name), Json(nullptr),
          [done](std::optional<std::string> path) { done(path.has_value()); });
}

}  // namespace dad
