// Installs the release whose three files lie in a folder over the program named, as the
// updater does once the download is checked: the process the tests kill at each step.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "src/update/release_install.h"
#include "src/update/release_manifest.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::vector<dad::update::StagedFile> files;
  for (const dad::update::ReleaseFileName& f : dad::update::kReleaseFiles) {
    std::ifstream in(std::filesystem::path(argv[2]) / f.name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.push_back({f.name, bytes.str()});
  }
  const auto installed = dad::update::installRelease(argv[1], files);
  if (!installed) std::fprintf(stderr, "%s\n", installed.error().c_str());
  return installed ? 0 : 1;
}
