#include <string>
#include <vector>

#include "editor/core/heap_tuning.h"
#include "src/app/main_window.h"
#include "src/lib/startup.h"

int main(int argc, char** argv) {
  dad::keepFreedMemory();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return dad::host::run(args, [&](dad::host::AppState& app) { return dad::app::runMainWindow(argc, argv, app); });
}
