/*
 * Flattens the compiled-in configuration, the command names and the HOME-based scope folders into
 * one AppConfig.
 */
#include "src/lib/app_context.h"

#include <cstdlib>

namespace dad::host {
namespace {

const config::AssetProvider& compiledInFiles() {
  // Built on the first call and kept until exit, so later calls share one provider.
  static const config::AssetProvider assets(config::embeddedAssetTable());
  return assets;
}

}  // namespace

AppConfig generateAppContext(const CommandRows& commands) {
  const config::AppContext generated = config::generateAppContext(compiledInFiles());
  const config::AppConfiguration& fixed = *generated.config;
  // The first window supplies the label, so the configuration must declare at least one.
  AppConfig config{generated, std::string(fixed.identifier), std::string(fixed.windows[0].label),
                   std::string(fixed.version), {}, {}};
  for (const auto& entry : commands) config.permittedCommands.emplace_back(entry.name);
  const char* home = std::getenv("HOME");
  for (auto& folder : config::fsScopeFolders(home ? home : "")) config.fsScopeFolders.emplace_back(std::move(folder));
  return config;
}

}  // namespace dad::host
