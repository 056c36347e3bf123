#pragma once
// The one way the program writes a file. The content goes to a new temporary file in
// the target's folder, reaches the disk, and then takes the target's name in one
// rename: a reader, a kill or a full disk finds the old file or the whole new one,
// never a part. Whatever holds the name (a file, a hard or symbolic link, a FIFO) is
// replaced, never written through; a replaced file's permission bits are kept.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "src/lib/folder_walk.h"

namespace dad::host {

inline constexpr const char* kNotPlainSegments =
    "target path must be plain relative segments (no absolute paths, '.', or '..')";
inline constexpr const char* kControlCharacters =
    "file and folder names must not contain control characters (U+0000 to U+001F, U+007F)";

// U+0000 to U+001F or U+007F: a name holding one prints as another name (a line feed
// splits a listed path in two), so no write creates such a name.
bool hasControlCharacter(std::string_view name);

struct WriteFailure {
  bool refused = false;  // our own refusal; otherwise the platform's words
  std::string text;
};
using WriteResult = std::variant<std::filesystem::path, WriteFailure>;

// Writes root/names[0]/.../names[n-1], creating the missing folders (links on the way:
// openFolderBelow). Every name must be one plain name without control characters;
// nothing is touched otherwise. Answers the written path, root and names joined.
WriteResult writeFileBelow(const std::filesystem::path& root, std::span<const std::string> names,
                           std::string_view bytes, RootLinks rootLinks = RootLinks::follow);
// folder/names[0]/.../names[n-1] in folders that exist, opened beneath the folder's
// descriptor without following any link (openFolderBeneath): a write into a chosen folder.
WriteResult writeFileBeneath(const std::filesystem::path& folder, std::span<const std::string> names,
                             std::string_view bytes);
// A file in a folder that exists: a saved document, the settings, the window state.
WriteResult writeFile(const std::filesystem::path& file, std::string_view bytes);
// The same for a file only its owner may read (a secret): created with mode 0600,
// whatever the umask or the mode of the file it replaces.
WriteResult writeOwnerOnlyFile(const std::filesystem::path& file, std::string_view bytes);

// A write made in two steps, so that many files can reach the disk side by side and
// still take their names in a set order: the content is synced under a temporary name
// (or none) in the target's folder, and only commitStagedFile renames it over the
// target. A staged file never committed is removed when it goes; until then it holds
// two descriptors.
struct StagedFile {
  UniqueFd folder;
  UniqueFd file;
  std::string temp;  // empty while the file has no name
  std::string name;  // the target's, in `folder`
  std::filesystem::path target;

  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  ~StagedFile();
  void discard();
};
using StageResult = std::variant<StagedFile, WriteFailure>;

// writeFileBelow's checks and content, without the rename: nothing is replaced yet.
StageResult stageFileBelow(const std::filesystem::path& root, std::span<const std::string> names,
                           std::string_view bytes, RootLinks rootLinks = RootLinks::follow);
// Gives a staged file its target's name: the written path, or the platform's failure,
// the old file untouched then. A staged file is committed once.
WriteResult commitStagedFile(StagedFile& staged);

inline std::string_view asChars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace dad::host
