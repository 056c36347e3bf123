#pragma once
// What the frame does for the part actions of its panels and menu: the make and place
// dialogs, saving a part as a document file and importing one as a part. Op errors go
// to opError, everything else to notice.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state/window_text.h"
#include "editor/state/parts/part_actions.h"

class QWidget;

namespace dad {

class EditingState;
struct FileIo;

struct PartCommands {
  EditingState& state;
  FileIo& io;
  QWidget* window;
  WindowText text;
  std::function<void(const std::string& text, bool error)> notice;
  std::function<void(std::string_view message)> opError;
  // The part the user is inside, none at the document.
  std::function<std::optional<std::string>()> currentPart;
};

// Nothing without layers or frames.
void openMakePart(const PartCommands& c, const std::vector<std::string>& layerIds,
                  const std::optional<PartFrames>& frames = std::nullopt);
void openPlacePart(const PartCommands& c);
void exportPartQuv(const PartCommands& c, const std::string& clipId);
// The part the placement layer shows, exported.
void exportPlacedPartQuv(const PartCommands& c, const std::string& layerId);
void importPartFromFile(const PartCommands& c);

}  // namespace dad
