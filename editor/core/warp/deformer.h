#pragma once
// Deformer parameters on the typed record: attaching a jitter, the rest pose of a
// deformer, blending two deformers, and the checks with their messages.
//
// The same checks on JSON values as agents send them are in deformer_json.h; they
// also cover the JSON-level types (a list that is not an array, a text where a number
// belongs) that the typed record cannot hold.

#include <optional>
#include <string>

#include "editor/core/model/document.h"

namespace dad {

// The nearest integer with ties (and values up to 1e-9 above one) going toward minus
// infinity: 2.5 -> 2, 2.6 -> 3, -0.5 -> -1, 0.5 -> 0. Whole shifts of the warps use it.
double roundHalfDown(double v);

// The params carrying `jitter`, or carrying none when it is absent.
DeformerParams withJitter(const DeformerParams& params, const std::optional<Jitter>& jitter);

// The same structure at rest and without jitter: 0 degrees, targets on their source
// grid, pins and corners unmoved. Params whose lists do not fit their sizes come back
// unchanged (without jitter), since they have no well-defined rest pose.
DeformerParams identityDeformerParams(const DeformerParams& params, int width, int height);

// a + (b - a) * t for every number (t not clamped); nothing when the kinds or the
// structures differ. The result has no jitter.
std::optional<DeformerParams> interpolateDeformerParams(const DeformerParams& a,
                                                        const DeformerParams& b, double t);
// interpolateDeformerParams with the jitter of b, or of a when b has none.
std::optional<DeformerParams> interpolateDeformer(const DeformerParams& a, const DeformerParams& b,
                                                  double t);

// The first failing check's message, or nothing; messages as the op language prints
// them. The record holds a number for every value, so only the checks on values apply.
std::optional<std::string> validateDeformerParams(const DeformerParams& params);
// Absent passes.
std::optional<std::string> validateJitter(const std::optional<Jitter>& jitter);

// The three jitter targets in message order.
inline constexpr const char* kJitterTargets[3] = {"all", "noOutline", "texture"};

}  // namespace dad
