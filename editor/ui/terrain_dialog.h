#pragma once
// The terrain dialog: in open mode the document's terrains with an Open button each and
// "New Terrain…", which switches to the form; the form creates a terrain, or in edit
// mode changes one's name, base and grid. Its warnings never block.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/state/terrain/terrain_dialog_rules.h"
#include "editor/state/window_text.h"

class QWidget;

namespace dad {

class ScrimDialog;

struct TerrainDialogProps {
  TerrainDialogMode mode = TerrainDialogMode::Open;
  std::vector<std::pair<std::string, std::string>> layers;  // image layers: id, name
  std::vector<Terrain> terrains;
  std::string editingId;  // edit mode
  TerrainForm initial;
  std::string defaultName;  // for a blank name
  int canvasW = 0;
  int canvasH = 0;
  // Whether the layer holds pixels in the 2t x 3t block from (x, y) at the active frame.
  std::function<bool(const std::string& layerId, int x, int y, int tile)> hasBasePixels;
  // Each runs after the dialog closed.
  std::function<void(const TerrainForm& form)> onCreate;
  std::function<void(const std::string& terrainId)> onOpen;
  std::function<void(const std::string& terrainId, const TerrainForm& form)> onApply;
  std::function<void()> onClose;
};

// Shown at once over the window; it deletes itself once closed.
ScrimDialog* openTerrainDialog(QWidget* window, const WindowText& text, TerrainDialogProps props);

}  // namespace dad
