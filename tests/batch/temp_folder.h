#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it.
// Tests that resolve relative paths also make it the current folder for their time.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace dad::host::testing {

class TempFolder {
 public:
  explicit TempFolder(bool enter = false) {
    namespace fs = std::filesystem;
    std::random_device random;
    path_ = fs::temp_directory_path() /
            ("dad-batch-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    fs::create_directories(path_);
    path_ = fs::canonical(path_);
    if (enter) {
      previous_ = fs::current_path();
      fs::current_path(path_);
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Creates the file (and its folders) holding text; answers its path.
  std::filesystem::path file(const std::string& rel, const std::string& text = "") const {
    const auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dad::host::testing
