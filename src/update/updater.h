#pragma once
// The self-update: ask the update service for its newest release, then download that
// release's program file, check its signature and put it in place of the running
// program. Both block their pool thread, for at most their time-outs.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "editor/core/values/result.h"
#include "src/update/release_manifest.h"

namespace dad::update {

struct UpdaterClient {
  std::string endpoint;        // the release manifest's address (DAD_UPDATER_ENDPOINT)
  std::string publicKey;       // the build setting (DAD_UPDATER_PUBKEY); empty refuses every update
  std::string runningVersion;  // this program's
  std::filesystem::path program;  // the file an install replaces
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds checkTimeout{20000};
  // A download that receives nothing for this long is given up.
  std::chrono::seconds stallTimeout{30};
  std::size_t manifestLimit = std::size_t{64} << 10;
  // Far beyond the program's size; a larger announced release is refused unfetched.
  std::uint64_t downloadLimit = std::uint64_t{512} << 20;
};

// The newest release when it is later than the running one, nothing when it is not, or
// why the service could not answer (no usable key counts: nothing could be installed).
Result<std::optional<ReleaseManifest>> checkForUpdate(const UpdaterClient& client);

struct DownloadEvents {
  std::function<void(std::uint64_t total)> started;  // the content length, 0 when unknown
  std::function<void(std::size_t chunk)> progress;   // bytes received since the last one
};

// Downloads the release, refuses it unless it is exactly as long as announced and its
// signature holds, and only then writes it over the program file (beside it, synced,
// renamed over, its permission bits kept). A refusal leaves the program as it was.
Result<> downloadAndInstall(const UpdaterClient& client, const ReleaseManifest& release,
                            const DownloadEvents& events = {});

}  // namespace dad::update
