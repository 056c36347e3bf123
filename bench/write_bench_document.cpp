// Writes the animated benchmark document with a sprite-sheet and a GIF recipe, for the
// scripts that time the whole batch process against other tools.
#include <fstream>
#include <iostream>

#include "bench/bench_documents.h"
#include "editor/formats/document/document_file.h"

namespace {

dad::ExportRecipe recipe(const char* name, const char* kind) {
  dad::ExportRecipe r;
  r.name = name;
  r.kind = kind;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dad_bench_document OUT.quv\n";
    return 2;
  }
  dad::Document doc = dad::bench::animatedDocument();
  doc.exports = std::vector{recipe("sheet", "spritesheet"), recipe("gif", "gif")};
  std::ofstream out(argv[1], std::ios::binary);
  out << dad::documentFileText(doc);
  return out ? 0 : 1;
}
