#pragma once
// Deformer values as agents send them in op parameters: JSON checked with the
// messages of the op language and read into the typed records.
//
// Every check here is the typed check of deformer.h / bezier_mesh.h plus the checks on
// JSON types that the typed records cannot express: a list that is not an array, a text
// or boolean where a number belongs, a point without x or y. JavaScript's value rules
// apply: an integer is any whole number (3.0 is, "3" is not), a number must be finite,
// and values print in messages as the op language prints them ("undefined" when absent).
//
// Optional fields (jitter, jitter.grain, xs, ys, srcCorners, subdiv) that are null count
// as absent. Members beyond those of the kind are ignored. subdiv is never checked: a
// value that is not a number counts as absent (the default).
//
// The validate* functions give the first failing message or nothing; the parse*
// functions give the typed value or that message, so an op can check and read in one
// step. Pass a pointer to the member, or nullptr when the member is absent.

#include <optional>
#include <string>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"
#include "editor/core/values/result.h"

namespace dad {

std::optional<std::string> validateDeformerParams(const Json* params);
// Absent or null passes.
std::optional<std::string> validateJitter(const Json* jitter);
std::optional<std::string> validateBezierMesh(const Json* mesh);

Result<DeformerParams> parseDeformerParams(const Json* params);
// Success with nullopt when absent or null.
Result<std::optional<Jitter>> parseJitter(const Json* jitter);
Result<BezierMesh> parseBezierMesh(const Json* mesh);

}  // namespace dad
