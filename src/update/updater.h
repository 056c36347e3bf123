#pragma once
// The self-update: ask the update service for its newest release and check that its
// key signed the answer, then download every file of that release, check each against
// the signed answer and that it runs here, and put them all in place of the running
// release. Both block their pool thread, for at most their time-outs.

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
  std::filesystem::path program;  // the program file; the release's other files lie beside it
  std::chrono::milliseconds connectTimeout{10000};
  std::chrono::milliseconds checkTimeout{20000};
  // A download that receives nothing for this long is given up.
  std::chrono::seconds stallTimeout{30};
  std::size_t manifestLimit = std::size_t{64} << 10;
  // Far beyond the release's size; a larger announced release is refused unfetched.
  std::uint64_t downloadLimit = std::uint64_t{512} << 20;
};

// The newest release when it is later than the running one, nothing when it is not, or
// why the service could not answer (no usable key or a signature that does not hold
// counts: nothing could be installed).
Result<std::optional<ReleaseManifest>> checkForUpdate(const UpdaterClient& client);

struct DownloadEvents {
  // Once: the release's whole length when the service announces lengths, else 0.
  std::function<void(std::uint64_t total)> started;
  std::function<void(std::size_t chunk)> progress;   // bytes received since the last one
};

// Downloads the release's files, refuses them unless the answer's signature holds, the
// release is later than the running one, and each file is exactly as long as signed,
// has its signed digest and runs on this machine; only then installs them together
// (installRelease). A refusal leaves every file as it was.
Result<> downloadAndInstall(const UpdaterClient& client, const ReleaseManifest& release,
                            const DownloadEvents& events = {});

}  // namespace dad::update
