#pragma once
// The `mask` argument of pixel ops (a MaskSpec) read into a mask: one byte per pixel
// of the document or part the op runs on, row-major, 1 inside and 0 outside.
//
// Forms, recognised by the first of these keys present (other keys are ignored):
//   {selection: true}   the user's selection; the GUI bridge replaces it by {points}
//   {saved: name}       a saved selection of the document
//   {rle: [runs]}       alternating runs over the pixels, the first run outside
//   {rect: {x,y,w,h}}   a rectangle; fractional edges grow outward
//   {points: [{x,y}]}   single pixels

#include <optional>
#include <string>
#include <variant>

#include "editor/core/model/document.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

using Mask = Pixels;

// The mask, or the message of the first failing check. `doc` may be null (then a
// {saved} mask fails). `spec` null reads as an absent value.
Result<Mask> parseMask(const OpJson* spec, int width, int height,
                       const Document* doc);

// Nothing (no mask) when the spec is absent or null, else as parseMask.
Result<std::optional<Mask>> parseOptionalMask(const OpJson* spec, int width,
                                              int height, const Document* doc);

}  // namespace dad
