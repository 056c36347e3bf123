// Writes the maximal benchmark document (64 layers by 64 frames), for the screenshot
// of the timeline at its fullest.
#include <fstream>
#include <iostream>

#include "bench/bench_documents.h"
#include "editor/formats/document/document_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dad_maximal_document OUT.quv\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << dad::documentFileText(dad::bench::maximalDocument(true));
  return out ? 0 : 1;
}
