// The window's file access into a folder the user chose, as a process of its own that
// the swap shim can race: chosen_folder_helper FOLDER OP PATH, where OP is write,
// folders, append or remove. Prints the refusal, if any.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/lib/file_access.h"
#include "src/lib/fs_scope.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  dad::host::FsScope scope;
  scope.admitFolder(argv[1]);
  const dad::FileAccess files = dad::host::scopedFileAccess(scope);
  const std::string op = argv[2];
  const std::string path = argv[3];
  dad::Result<> done;
  if (op == "write") done = files.writeText(path, "pixels");
  else if (op == "folders") done = files.makeFolders(path);
  else if (op == "append") done = files.appendText(path, "line\n");
  else if (op == "remove") done = files.removeFile(path);
  else return 2;
  if (!done) std::puts(done.error().c_str());
  return done ? 0 : 1;
}
