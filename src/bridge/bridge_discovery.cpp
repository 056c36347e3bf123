#include "src/bridge/bridge_discovery.h"

#include <cstdlib>
#include <system_error>
#include <variant>

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_generators.hpp>
#include <nlohmann/json.hpp>

#include "src/lib/file_writer.h"

namespace dad::host {
namespace fs = std::filesystem;

Result<std::string> make_bridge_token() {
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

std::optional<fs::path> bridge_discovery_path() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  const fs::path folder(home);
  if (!folder.is_absolute()) return std::nullopt;
  return folder / ".dadoderov" / "bridge.json";
}

std::string bridge_discovery_text(const BridgeDiscovery& discovery) {
  // A sorted object: pid, port, token.
  const nlohmann::json file = {{"pid", discovery.pid}, {"port", discovery.port}, {"token", discovery.token}};
  return file.dump(2);
}

Result<> write_bridge_discovery_file(const fs::path& file, const BridgeDiscovery& discovery) {
  std::error_code ec;
  const fs::path folder = file.parent_path();
  if (fs::create_directories(folder, ec))
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) return fail(ec.message());
  const WriteResult written = writeOwnerOnlyFile(file, bridge_discovery_text(discovery));
  if (const auto* failure = std::get_if<WriteFailure>(&written)) return fail(failure->text);
  return {};
}

void remove_bridge_discovery_file() {
  if (const std::optional<fs::path> file = bridge_discovery_path()) {
    std::error_code ignored;
    fs::remove(*file, ignored);
  }
}

}  // namespace dad::host
