#pragma once
// The record the editing state hands the agents' tool layer: the shown document, the
// user's active layer and frame, selection, colours and saved brushes, the pending
// move to fold back before a canvas resize or an undo, and the refresh after an agent's
// change. Every member reads the editing state when it is called, so the tool layer
// may keep the record for the life of the window.
//
// Also the application frame's functions that pass through it unchanged: the describe
// context, the reference image and the document host that finds other tabs' editors.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/editor.h"
#include "editor/core/values/json.h"
#include "editor/core/values/result.h"
#include "editor/formats/document/saved_floats.h"
#include "editor/state/tools/custom_brushes.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

// ---- the application frame's records -------------------------------------------------

struct DescribeTab {
  std::string id;
  std::string title;
  bool active = false;
  std::optional<std::string> path;  // nothing for a never-saved tab
  bool dirty = false;
};

// The reference image placed on the active document's canvas.
struct ReferenceSummary {
  std::string name;
  int imageWidth = 0;
  int imageHeight = 0;
  PlacedImage placed;
};

// What the application frame tells agents about the open tabs.
struct DescribeContext {
  std::optional<std::string> documentPath;  // the active tab's
  bool documentDirty = false;
  std::vector<DescribeTab> tabs;  // in tab order
  std::optional<ReferenceSummary> reference;
};

// An open tab's document as the document host finds it by its tab id.
struct DocumentTarget {
  Editor* editor = nullptr;  // never null
  bool active = false;       // the shown tab
  std::optional<std::string> path;
};

// The agents' file access over the open tabs. Opening, saving and exporting throw
// std::runtime_error whose text is the agent's message; their answers are the tools'
// result objects. A documentId of nothing means the active tab.
struct DocumentHost {
  std::function<std::optional<DocumentTarget>(const std::string& documentId)> getEditorById;
  // {documentId, path, alreadyOpen}; path must be text ending in ".quv".
  std::function<Json(const Json& path)> openDocument;
  // The same with the file read and built off the window's thread: the answer, or the
  // refusal's text, comes later on the window's thread (optional).
  std::function<void(const Json& path, std::function<void(Result<Json>)> done)> openDocumentAside;
  // {path}. touchRevision: the editor's revision when an agent first touched it.
  std::function<Json(const std::optional<Json>& documentId, std::optional<std::int64_t> touchRevision)>
      saveDocument;
  // {written, ...}; params are the export tool's arguments.
  std::function<Json(const std::optional<Json>& documentId, const Json& params)> exportFile;
};

using DescribeContextSource = std::function<std::optional<DescribeContext>()>;
// Places the reference image the request's parameters describe (or removes it) and
// answers the tool's result; throws std::runtime_error with the agent's message.
using SetReference = std::function<Json(const Json& params)>;
// The placed reference image scaled to at most maxPx a side, or nothing.
using GetReference = std::function<std::optional<Json>(double maxPx)>;
using DocumentHostSource = std::function<DocumentHost*()>;

// ---- the record --------------------------------------------------------------------

struct ActiveIds {
  std::string layerId;  // "" when the document has no layer
  std::string frameId;
  friend bool operator==(const ActiveIds&, const ActiveIds&) = default;
};

struct StoredColors {
  std::string fg;
  std::string bg;
  friend bool operator==(const StoredColors&, const StoredColors&) = default;
};

struct BridgeHost {
  // The level shown in the window at the moment of the call: the document, or the part
  // open in it (a ClipEditor over the document's history).
  std::function<OpContext&()> editor;
  // Repairs the active layer and frame; the views catch up at the next display frame.
  std::function<void()> afterChange;
  std::function<ActiveIds()> getActive;
  // The selection's cells on the canvas, in selection order, with their bounds; nothing
  // when none is.
  std::function<std::optional<SelectionMask>()> getSelection;
  std::function<std::optional<DescribeContext>()> getDescribeContext;
  std::function<std::vector<CustomBrush>()> getCustomBrushes;
  // As stored: not resolved under the active palette variant.
  std::function<StoredColors()> getColors;
  // Puts a pending move lift back (pixels, selection) without rebuilding; whether there
  // was one.
  std::function<bool()> foldMoveSession;
  SetReference setReference;  // may be empty
  GetReference getReference;
  std::function<DocumentHost*()> getHost;
};

class EditingState;
struct EditingStateArgs;

// The record over the state and the application frame's functions it was made with;
// the state makes one when it is created.
BridgeHost bridgeHostOver(EditingState& state, const EditingStateArgs& frame);

}  // namespace dad
