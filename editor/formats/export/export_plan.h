#pragma once
// The export planner: one recipe and one document give the ordered list of files the
// recipe produces, each with a renderer that runs only when asked. Planning renders
// nothing; the callers refuse to write when a plan has a collision or no entries.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"
#include "editor/core/values/result.h"
#include "editor/formats/export/png_codec.h"

namespace dad {

struct RenderedOutput {
  std::string kind;  // png | bytes | text
  std::string path;
  int width = 0, height = 0;
  Pixels rgba;                     // png: width x height x 4, straight alpha
  std::vector<std::uint8_t> bytes;  // bytes: the finished file
  std::string text;                // text
  // png, in place of rgba when set: the pixels made row by row while they are encoded, for
  // images too big to be worth holding whole (the sprite sheet).
  PngRowWriter rows;
};

// An output, or the error its renderer met.
using RenderResult = Result<RenderedOutput>;

struct ExportEntry {
  std::string path;  // relative, "/"-separated, with folder and extension
  std::function<RenderResult()> render;
};

struct ExportPlan {
  std::vector<ExportEntry> entries;
  int units = 0;
  std::optional<std::string> collision;
  std::vector<std::string> warnings;
};

struct PlanOptions {
  std::string title;
  std::string appVersion;
};

struct ExportUnit {
  Document view;
  std::optional<std::string> tag;
  std::optional<std::string> layer;
  std::optional<std::vector<std::string>> frameIds;  // none: every frame of the view
};

ExportPlan planRecipe(const Document& doc, const ExportRecipe& recipe, const PlanOptions& options);
std::vector<ExportUnit> splitExportUnits(const Document& doc, const ExportRecipe& recipe,
                                         std::vector<std::string>& warnings);
// Only the layer and its ancestor groups keep their visibility.
Document isolateLayer(const Document& doc, const std::string& layerId);
std::string frameNumber(std::size_t index, std::size_t count, bool zeroBased);
const ExportRecipe* findRecipe(const Document& doc, const std::string& name);

Result<std::string> resolveExportTarget(const std::string& documentPath, const Json& target);
std::string parentFolder(const std::string& path);

}  // namespace dad
