#include "src/lib/file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "src/lib/file_io.h"

namespace dad::host {
namespace fs = std::filesystem;

namespace {

constexpr int kNameTries = 16;

WriteFailure refusal(const char* text) { return {true, text}; }
WriteFailure platform(int error) {
  return {false, std::error_code(error, std::generic_category()).message()};
}

// One name that joins as one component below the root, on any platform (on Windows
// "C:x" would carry a drive of its own).
bool isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  const fs::path p(name);
  return !p.has_root_path() && p.filename() == p;
}

// Short and fixed in length, so that a long target name still leaves room for it; the
// leading dot hides one that a kill left behind.
std::string temporaryName() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char name[40];
  std::snprintf(name, sizeof name, ".dadoderov-%012llx.tmp",
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return name;
}

constexpr std::string_view kTemporaryPrefix = ".dadoderov-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 12;
// A temporary file younger than this may belong to a write that has not locked it yet.
constexpr std::time_t kFreshSeconds = 2;

bool isTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size()) return false;
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  const std::string_view digits = name.substr(kTemporaryPrefix.size(), kTemporaryDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporary files that killed writes left in the folder. A live write
// holds a lock on its own, which dies with the process, so a file nobody locks and
// nobody has touched for a moment is a leftover.
void removeStaleTemporaries(int folder) {
  UniqueFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return;
  DIR* dir = ::fdopendir(listing.get());
  if (dir == nullptr) return;
  static_cast<void>(listing.release());  // the stream owns it now
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name)) continue;
    UniqueFd file(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime < kFreshSeconds) continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(dir);
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A file with no name in the folder: a kill before it is linked in leaves nothing
// behind. None where the file system has no such files.
UniqueFd unnamedFile(int folder, mode_t mode) {
#ifdef O_TMPFILE
  // It is linked in through /proc, which a bare container may lack.
  if (::access("/proc/self/fd", X_OK) != 0) return UniqueFd();
  return UniqueFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
#else
  return UniqueFd();
#endif
}

// A new temporary file's name in the folder and its descriptor; the error when none
// could be made.
int namedTemporary(int folder, mode_t mode, std::string& temp, UniqueFd& file) {
  for (int tries = 1; !file; ++tries) {
    temp = temporaryName();
    file.reset(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file && (errno != EEXIST || tries == kNameTries)) return errno;
  }
  return 0;
}

// Gives the unnamed file a temporary name, to be renamed over the target: linkat will
// not replace a name. Only the moment between the two can leave it behind.
int linkUnnamed(int folder, int fd, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 1;; ++tries) {
    temp = temporaryName();
    if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST || tries == kNameTries) {
      temp.clear();  // the name is not ours
      return errno;
    }
  }
}

// The content on the disk in the folder under a temporary name, or under none where the
// file system allows; the target's name is not touched yet. Answers 0, or the errno of
// the step that failed, the temporary file gone then. A given mode holds from the
// temporary file's creation on, so no other reader can open it in between.
int stageInFolder(int folder, const std::string& name, std::string_view bytes, std::optional<mode_t> mode,
                  StagedFile& staged) {
  struct stat old {};
  const bool replacesFile = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!replacesFile && errno == ENAMETOOLONG) return errno;  // before writing it all
  removeStaleTemporaries(folder);
  std::string temp;
  UniqueFd file = unnamedFile(folder, mode.value_or(0666));
  if (!file)
    if (const int error = namedTemporary(folder, mode.value_or(0666), temp, file)) return error;
  // Marks the file as in use until it is closed, also while a staged write waits.
  ::flock(file.get(), LOCK_EX | LOCK_NB);
  int error = 0;
  if (mode ? ::fchmod(file.get(), *mode) != 0
           : replacesFile && S_ISREG(old.st_mode) && ::fchmod(file.get(), old.st_mode & 0777) != 0)
    error = errno;
  if (!error) error = writeAll(file.get(), bytes);
  if (!error && ::fsync(file.get()) != 0) error = errno;
  if (error) {
    if (!temp.empty()) ::unlinkat(folder, temp.c_str(), 0);
    return error;
  }
  staged.file = std::move(file);
  staged.temp = std::move(temp);
  staged.name = name;
  return 0;
}

// Renames the staged file over its target. Answers 0, or the errno of the step that
// failed; the temporary file is gone then and the old file untouched.
int commitInFolder(int folder, StagedFile& staged) {
  int error = staged.temp.empty() ? linkUnnamed(folder, staged.file.get(), staged.temp) : 0;
  if (::close(staged.file.release()) != 0 && !error) error = errno;
  if (!error && ::renameat(folder, staged.temp.c_str(), folder, staged.name.c_str()) != 0) error = errno;
  if (error && !staged.temp.empty()) ::unlinkat(folder, staged.temp.c_str(), 0);
  staged.temp.clear();
  return error;
}

int replaceInFolder(int folder, const std::string& name, std::string_view bytes,
                    std::optional<mode_t> mode) {
  StagedFile staged;
  if (const int error = stageInFolder(folder, name, bytes, mode, staged)) return error;
  return commitInFolder(folder, staged);
}

}  // namespace

bool hasControlCharacter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

namespace {

// The folder that will hold root/names..., opened, or the refusal.
std::variant<UniqueFd, WriteFailure> targetFolder(const fs::path& root, std::span<const std::string> names,
                                                  RootLinks rootLinks) {
  if (std::any_of(names.begin(), names.end(), hasControlCharacter))
    return refusal(kControlCharacters);
  if (names.empty() || !std::all_of(names.begin(), names.end(), isPlainFileName))
    return refusal(kNotPlainSegments);
  if (const std::error_code ec = unusablePath(root)) return platform(ec.value());
  OpenedFolder folder = openFolderBelow(root, rootLinks, names.first(names.size() - 1));
  if (folder.throughLink) return refusal(kThroughLink);
  if (!folder.fd) return platform(folder.error.value());
  return std::move(folder.fd);
}

fs::path joinedPath(const fs::path& root, std::span<const std::string> names) {
  fs::path target = root;
  for (const std::string& name : names) target /= name;
  return target;
}

WriteResult writeBelow(const fs::path& root, std::span<const std::string> names, std::string_view bytes,
                       RootLinks rootLinks, std::optional<mode_t> mode) {
  auto folder = targetFolder(root, names, rootLinks);
  if (auto* failure = std::get_if<WriteFailure>(&folder)) return std::move(*failure);
  if (const int error = replaceInFolder(std::get<UniqueFd>(folder).get(), names.back(), bytes, mode))
    return platform(error);
  return joinedPath(root, names);
}

WriteResult writeInFolder(const fs::path& file, std::string_view bytes, std::optional<mode_t> mode) {
  const fs::path folder = file.parent_path();
  const std::string name = file.filename().string();
  WriteResult written =
      writeBelow(folder.empty() ? fs::path(".") : folder, std::span(&name, 1), bytes, RootLinks::follow, mode);
  if (std::holds_alternative<fs::path>(written)) return file;
  return written;
}

}  // namespace

WriteResult writeFileBelow(const fs::path& root, std::span<const std::string> names,
                           std::string_view bytes, RootLinks rootLinks) {
  return writeBelow(root, names, bytes, rootLinks, std::nullopt);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder(std::move(other.folder)),
      file(std::move(other.file)),
      temp(std::exchange(other.temp, {})),
      name(std::move(other.name)),
      target(std::move(other.target)) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this == &other) return *this;
  discard();
  folder = std::move(other.folder);
  file = std::move(other.file);
  temp = std::exchange(other.temp, {});
  name = std::move(other.name);
  target = std::move(other.target);
  return *this;
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
  if (file && !temp.empty() && folder) ::unlinkat(folder.get(), temp.c_str(), 0);
  file.reset();
  temp.clear();
}

StageResult stageFileBelow(const fs::path& root, std::span<const std::string> names, std::string_view bytes,
                           RootLinks rootLinks) {
  auto folder = targetFolder(root, names, rootLinks);
  if (auto* failure = std::get_if<WriteFailure>(&folder)) return std::move(*failure);
  StagedFile staged;
  staged.folder = std::move(std::get<UniqueFd>(folder));
  if (const int error = stageInFolder(staged.folder.get(), names.back(), bytes, std::nullopt, staged))
    return platform(error);
  staged.target = joinedPath(root, names);
  return staged;
}

WriteResult commitStagedFile(StagedFile& staged) {
  if (!staged.file) return refusal("the staged file was already committed or discarded");
  if (const int error = commitInFolder(staged.folder.get(), staged)) return platform(error);
  return staged.target;
}

WriteResult writeFileBeneath(const fs::path& folder, std::span<const std::string> names, std::string_view bytes) {
  if (std::any_of(names.begin(), names.end(), hasControlCharacter)) return refusal(kControlCharacters);
  if (names.empty() || !std::all_of(names.begin(), names.end(), isPlainFileName)) return refusal(kNotPlainSegments);
  const OpenedFolder opened = openFolderBeneath(folder, names.first(names.size() - 1), false);
  if (opened.throughLink) return refusal(kThroughLink);
  if (!opened.fd) return platform(opened.error.value());
  if (const int error = replaceInFolder(opened.fd.get(), names.back(), bytes, std::nullopt)) return platform(error);
  fs::path target = folder;
  for (const std::string& name : names) target /= name;
  return target;
}

WriteResult writeFile(const fs::path& file, std::string_view bytes) {
  return writeInFolder(file, bytes, std::nullopt);
}

WriteResult writeOwnerOnlyFile(const fs::path& file, std::string_view bytes) {
  return writeInFolder(file, bytes, 0600);
}

}  // namespace dad::host
