#pragma once
// The document as plain, JSON-ready records for agents: every id, name and setting
// they aim ops at, with the derived facts (effective visibility and lock, clip bases,
// frame positions, linked cels, selection sizes, terrain errors, part usage and
// nesting) already worked out. Every list and record is a copy; nothing here changes
// the document.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

using DescribeJson = Json;
using DocumentDescription = DescribeJson;

// Parts nested deeper than this still composite, but slowly.
inline constexpr int kClipDepthWarnAbove = 8;

DocumentDescription describeDocument(const Document& doc);
class JsonOut;
// The members of describeDocument's object, in its order, for a caller that adds more.
void writeDocumentMembers(JsonOut& out, const Document& doc);

// One description per layer of the document or part, in list order.
DescribeJson describeLayers(const LayerStack& doc);
// Frame positions come from `frames`, the list the placement plays over.
DescribeJson describePlacement(const std::vector<FrameP>& frames, const Placement& placement);
// Per layer, the sets of two or more existing frames whose cels share one image.
DescribeJson celLinkGroups(const LayerStack& doc);
DescribeJson describeTerrain(const Document& doc, const Terrain& terrain);
// One entry per part, in the document's part order.
DescribeJson describeClips(const Document& doc);
// {clips, clipDepth, clipDepthWarning?} when the document has parts, else {}.
DescribeJson describeClipSection(const Document& doc);
// The warning for a nesting depth, or nothing when the depth is not above the limit.
std::optional<std::string> clipDepthWarning(int depth);

}  // namespace dad
