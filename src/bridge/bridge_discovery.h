#pragma once
// The discovery file that tells bridge clients which process listens, on which port,
// and which token the handshake must carry: `.dadoderov/bridge.json` in the home
// folder, readable by the user alone, written at every start and removed at exit.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/core/values/result.h"

namespace dad::host {

struct BridgeDiscovery {
  std::int64_t pid = 0;
  std::uint16_t port = 0;
  std::string token;
};

// A fresh random version-4 UUID as 32 lower-case hex digits, no hyphens.
Result<std::string> makeBridgeToken();

// $HOME/.dadoderov/bridge.json; nothing when HOME is unset, empty or relative.
std::optional<std::filesystem::path> bridgeDiscoveryPath();

// Pretty-printed, keys pid, port, token, no final line break.
std::string bridgeDiscoveryText(const BridgeDiscovery& discovery);

// Creates the file's folder (owner-only when new) and replaces the file whole; answers
// the platform's text on failure.
Result<> writeBridgeDiscoveryFile(const std::filesystem::path& file, const BridgeDiscovery& discovery);

// Deletes the discovery file; every failure is ignored.
void removeBridgeDiscoveryFile();

}  // namespace dad::host
