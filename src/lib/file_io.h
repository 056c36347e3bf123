#pragma once
// Reading whole files: regular files only, never more than the caller's limit, with the
// platform's own words for a failure. Writing goes through file_writer.h alone.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <string>
#include <system_error>

namespace dad::host {

struct FileRead {
  std::string bytes;
  std::error_code error;   // set when the platform refused
  bool notAFile = false;   // a folder, FIFO, device or socket: nothing was read
  bool folder = false;     // (with notAFile) it was a folder
  bool overLimit = false;  // the file held more than the limit (it may have grown)
};

// A path the platform would cut short at a NUL byte, so that the file touched would not
// be the file checked: refused as an invalid argument before any call.
std::error_code unusablePath(const std::filesystem::path& path);

// What the opened file is decides, not what the path named before: a FIFO cannot block
// the open, and neither a device nor a file that grows is read past the limit.
FileRead readWholeFile(const std::filesystem::path& path, std::uintmax_t limit);
// The same checks, the bytes handed on in pieces as they are read rather than kept.
FileRead readFileInPieces(const std::filesystem::path& path, std::uintmax_t limit,
                          const std::function<void(std::string_view)>& piece);
// The same checks on the opened file, reading none of it.
FileRead checkWholeFile(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace dad::host
