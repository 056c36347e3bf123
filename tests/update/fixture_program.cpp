// A release's program for the updater's tests: it answers who it is, as the built
// program does, and nothing else.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("dadoderov 0.0.0-fixture");
    return 0;
  }
  return 2;
}
