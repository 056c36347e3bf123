#pragma once
// The bars shown across the stage while editing sessions run: which ones, in their
// order, and the ranges their fields keep typed values within.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

enum class SessionBar { Transform, Underlay, Wave, Path, Resize, FrameOrder };

// What runs now.
struct RunningSessions {
  std::optional<std::string> transformKind;  // freeTransform, puppet, mesh or bezierMesh
  bool underlay = false;                     // the placed reference is being adjusted
  bool wave = false;
  bool path = false;
  bool resize = false;
  bool frameOrder = false;
};

// The running sessions' bars, in the order they are shown.
std::vector<SessionBar> sessionBars(const RunningSessions& running);

// A typed or stepped value kept within its field's range (rounded to a whole number).
struct FieldRange {
  int min = 0;
  int max = 0;
  int clamp(double value) const;
};
inline constexpr FieldRange kJitterStrength{10, 100};
inline constexpr FieldRange kInbetweenCount{1, 48};
inline constexpr FieldRange kMeshDivisions{1, 8};
inline constexpr FieldRange kWaveAmplitude{1, 64};
inline constexpr FieldRange kWaveLength{2, 512};
inline constexpr FieldRange kWaveCycles{1, 8};
inline constexpr FieldRange kUnderlayOpacity{5, 100};

// A new jitter seed: 1 + a random integer from 0 to 2,147,483,645.
std::int64_t rerollJitterSeed(std::mt19937_64& random);

// The keyframe button needs a timeline range over one layer and at least two frames.
bool keyframeEnabled(int rangeLayers, int rangeFrames);
// The tween group shows while no tween is edited or pending and there is one target.
bool tweenGroupShown(bool tweenEditedOrPending, int targetCount);
// The layer-order bar's frame number: two digits, from 1.
std::string frameOrderNumber(int frameIndex);
// The path bar applies with at least two points.
bool pathApplyEnabled(int pointCount);

}  // namespace dad
