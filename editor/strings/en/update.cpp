/*
 * Adds the English messages of an update, from the check through download and installation to the
 * restart, with separate texts for the ways it can end early.
 */
#include "editor/strings/area_tables.h"

namespace dad::strings::en {

void addUpdateStrings(TableBuilder& t) {
  t.text("update.title", "Update");
  t.text("update.checking", "Checking for updates…");
  t.text("update.upToDate", "You are on the latest version.");
  t.text("update.unreachable",
         "Could not reach the update service. Check your connection and try again later.");
  // Kept apart from update.unreachable because trying again later cannot help here: the release
  // key is missing from the build itself.
  t.text("update.noService", "This build has no update service: it was built without a release key.");
  t.format("update.available", 1, "Version {1} is available.");
  t.text("update.notes", "What's new");
  t.text("update.downloading", "Downloading…");
  t.text("update.installing", "Installing…");
  t.text("update.readyToRestart", "Installed. Restart to use the new version.");
  t.text("update.failed", "The update failed.");
  t.text("update.install", "Install");
  t.text("update.restart", "Restart");
  t.text("update.later", "Later");
  t.text("update.close", "Close");
}

}  // namespace dad::strings::en
