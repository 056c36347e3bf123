// Any bytes as a document file, then every export a batch run could make of it: each
// planned output must render and encode, or fail with a text, without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/export/export_encoder.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/export_kinds.h"
#include "editor/formats/export/export_plan.h"

namespace {

// Keeps one input's work small enough for the fuzzer to try many.
bool smallEnough(const dad::Document& doc) {
  return doc.width * doc.height <= 64 * 64 && doc.frames.size() <= 12 && doc.layers.size() <= 24 &&
         doc.clips.size() <= 8;
}

void exportAll(const dad::Document& doc, const dad::ExportRecipe& recipe) {
  if (recipe.scale.value_or(1) > 2) return;
  const dad::ExportPlan plan = dad::planRecipe(doc, recipe, {"fuzz", "0"});
  for (const dad::ExportEntry& entry : plan.entries) {
    dad::RenderResult rendered = entry.render();
    if (rendered) (void)dad::encodeExportEntry(*rendered);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  dad::DocumentRead read = dad::readDocumentText(text);
  const dad::Document* doc = dad::readDocumentResult(read);
  if (!doc || !smallEnough(*doc)) return 0;
  for (const std::string& kind : dad::exportKindList(true)) {
    dad::ExportRecipe recipe;
    recipe.name = "fuzz";
    recipe.kind = kind;
    exportAll(*doc, recipe);
  }
  if (doc->exports)
    for (const dad::ExportRecipe& recipe : *doc->exports) exportAll(*doc, recipe);
  (void)dad::ase::encodeAse(*doc);
  return 0;
}
