// Writes the maximal benchmark document (64 layers by 64 frames), for the screenshot
// of the timeline at its fullest and the open benchmarks; a side other than 200 gives
// the same document larger (300 writes about 250 MB).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_documents.h"
#include "editor/formats/document/document_file.h"

int main(int argc, char** argv) {
  const int side = argc == 3 ? std::atoi(argv[2]) : 200;
  if ((argc != 2 && argc != 3) || side < 1 || side > dad::kMaxReadCanvasSide) {
    std::cerr << "usage: dad_maximal_document OUT.quv [SIDE]\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  dad::writeDocumentText(dad::bench::maximalDocument(true, side),
                         [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
  return out ? 0 : 1;
}
