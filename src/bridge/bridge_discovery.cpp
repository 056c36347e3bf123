#include "src/bridge/bridge_discovery.h"

#include <cstdlib>
#include <system_error>
#include <variant>

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_generators.hpp>
#include <nlohmann/json.hpp>

#include "src/lib/file_writer.h"
#include "src/lib/private_folder.h"

namespace dad::host {
namespace fs = std::filesystem;

Result<std::string> makeBridgeToken() {
  static constexpr char kHex[] = "0123456789abcdef";
  try {
    // The pure generator reads the system's random source for every UUID.
    const boost::uuids::uuid id = boost::uuids::random_generator()();
    std::string token;
    token.reserve(32);
    for (const std::uint8_t byte : id) {
      token.push_back(kHex[byte >> 4]);
      token.push_back(kHex[byte & 0xF]);
    }
    return token;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

std::optional<fs::path> bridgeDiscoveryPath() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  const fs::path folder(home);
  if (!folder.is_absolute()) return std::nullopt;
  return folder / ".dadoderov" / "bridge.json";
}

std::string bridgeDiscoveryText(const BridgeDiscovery& discovery) {
  // A sorted object: pid, port, token.
  const nlohmann::json file = {{"pid", discovery.pid}, {"port", discovery.port}, {"token", discovery.token}};
  return file.dump(2);
}

Result<> writeBridgeDiscoveryFile(const fs::path& file, const BridgeDiscovery& discovery) {
  // A folder others may write to would let them swap the file for their own: their
  // write bits go, also on a folder left so by an earlier run or by hand. Reading it
  // stays as the user has it (the settings live there too).
  if (auto folder = ensurePrivateFolder(file.parent_path(), 022); !folder) return fail(folder.error());
  const WriteResult written = writeOwnerOnlyFile(file, bridgeDiscoveryText(discovery));
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

void removeBridgeDiscoveryFile() {
  if (const std::optional<fs::path> file = bridgeDiscoveryPath()) {
    std::error_code ignored;
    fs::remove(*file, ignored);
  }
}

}  // namespace dad::host
