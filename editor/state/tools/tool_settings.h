#pragma once
// The tool options stored as single texts: "1"/"0" flags, the move tool's scope, the
// iso solid's kind and chamfer, and the lasso input modes. Each reads back its default
// for any text it does not know.

#include <array>
#include <string_view>

#include "editor/host/key_value_store.h"
#include "editor/state/named_values.h"

namespace dad {

// Which layers the move tool takes.
enum class MoveScope { Auto, Active, All };
enum class IsoShapeKind { Cube, Cylinder, Cone };
enum class LassoMode { Polygon, Freehand };

inline constexpr std::array<NamedValue<MoveScope>, 3> moveScopeNames = {{
    {MoveScope::Auto, "auto"},
    {MoveScope::Active, "active"},
    {MoveScope::All, "all"},
}};
inline constexpr std::array<NamedValue<IsoShapeKind>, 3> isoShapeKindNames = {{
    {IsoShapeKind::Cube, "cube"},
    {IsoShapeKind::Cylinder, "cylinder"},
    {IsoShapeKind::Cone, "cone"},
}};
inline constexpr std::array<NamedValue<LassoMode>, 2> lassoModeNames = {{
    {LassoMode::Polygon, "polygon"},
    {LassoMode::Freehand, "freehand"},
}};

inline constexpr int kMaxIsoShapeChamfer = 64;

// Missing gives the default; a stored text other than "1" reads as off.
bool loadFlag(const KeyValueStore& store, std::string_view key, bool fallback);
void saveFlag(KeyValueStore& store, std::string_view key, bool on);
bool loadFillSampleAllLayers(const KeyValueStore& store);

MoveScope loadMoveScope(const KeyValueStore& store);
void saveMoveScope(KeyValueStore& store, MoveScope scope);

IsoShapeKind loadIsoShapeKind(const KeyValueStore& store);
void saveIsoShapeKind(KeyValueStore& store, IsoShapeKind kind);

// The stored number when it is a whole 0..64, else 0.
int loadIsoShapeChamfer(const KeyValueStore& store);
void saveIsoShapeChamfer(KeyValueStore& store, int chamfer);
// What the tool keeps of a chamfer the user enters: rounded, then within 0..64.
int clampChamfer(double chamfer);

// For the two lasso keys: "polygon" as stored, anything else freehand.
LassoMode loadLassoMode(const KeyValueStore& store, std::string_view key);
void saveString(KeyValueStore& store, std::string_view key, std::string_view text);

}  // namespace dad
