/*
 * Checks how the settings store loads, changes and saves its values, with a fake host for the disk
 * and a clock the test moves by hand. The store reads its text while it is constructed, so files,
 * errors and local entries must be set up before it is opened. A setter changes the value in
 * memory at once and puts off the write until 500 clock units have passed without another change.
 * Most expectations therefore come after an advance of the clock. The failure tests follow what
 * happens to the old file, the values in memory and the reported save problem.
 */
#include "editor/state/files/settings_store.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/formats/settings/settings_migration.h"
#include "tests/state/fake_host.h"
#include "tests/state/manual_scheduler.h"
#include "tests/state/store_fixtures.h"

namespace dad {
namespace {

const std::string kFile = "/home/u/.dadoderov/settings.json";

// Host, local store and clock outlive the stores a test opens, so what one store leaves behind is
// there for the next.
struct SettingsFixture : ::testing::Test {
  test::FakeHost host;
  MemoryKeyValueStore local;
  test::ManualScheduler clock;

  // A second call builds a new store over the same files and local entries, which stands for a
  // restart of the program.
  std::unique_ptr<SettingsStore> open() {
    return std::make_unique<SettingsStore>(SettingsStoreContext{host.services(), local, clock.scheduler(), kFile});
  }
  // Throws when the file is absent or is not valid JSON, so a test calling it too early fails
  // there.
  nlohmann::json written() const { return nlohmann::json::parse(host.files.at(kFile)); }
};

TEST_F(SettingsFixture, MissingFileGivesDefaultsAndWritesNothingUntilAChange) {
  auto store = open();
  EXPECT_EQ(store->get("ui.language"), "system");
  EXPECT_EQ(store->get("no.such.key"), Json());
  EXPECT_EQ(host.prefixes(), std::vector<std::string>{"Settings not read, using the defaults:"});
  // However long the clock runs, loading the defaults alone schedules no write.
  clock.advance(10000);
  EXPECT_TRUE(host.writes.empty());

  store->setSetting("ui.language", "ja");
  clock.advance(499);
  EXPECT_TRUE(host.writes.empty());
  clock.advance(1);
  ASSERT_EQ(host.writes, std::vector<std::string>{kFile});
  // One setting was changed, yet all the defaults are written beside it.
  EXPECT_EQ(written().size(), 51u);
  EXPECT_EQ(written()["ui.language"], "ja");
  EXPECT_EQ(host.madeFolders, std::vector<std::string>{"/home/u/.dadoderov"});
}

// The changes fall at 0, 100 and 200, so the write is due at 700. Nothing is written at 699,
// although 500 has passed since the first change: each change starts the wait again.
TEST_F(SettingsFixture, ChangesInQuickSuccessionAreWrittenOnceAfterTheLast) {
  auto store = open();
  store->setSetting("ui.language", "en");
  clock.advance(100);
  store->setSetting("appearance.theme", "dark");
  clock.advance(100);
  store->setExtras({{"keymap.file.save", Json("Mod+Shift+S")}});
  clock.advance(499);
  EXPECT_TRUE(host.writes.empty());
  clock.advance(1);
  ASSERT_EQ(host.writes.size(), 1u);
  EXPECT_EQ(written()["ui.language"], "en");
  EXPECT_EQ(written()["appearance.theme"], "dark");
  EXPECT_EQ(written()["keymap.file.save"], "Mod+Shift+S");
}

TEST_F(SettingsFixture, LoadsValidatesAndRemovesAnExtra) {
  host.files[kFile] = R"({"ui.textScale": "125", "doc.newWidth": 999, "keymap.file.save": "Mod+Shift+S"})";
  auto store = open();
  EXPECT_EQ(store->get("ui.textScale"), "125");
  // One bad value costs only itself: the text scale from the same file is kept, and nothing is
  // logged.
  EXPECT_EQ(store->get("doc.newWidth"), 32);  // out of range: the default
  EXPECT_EQ(store->source()("ui.textScale"), "125");
  int changes = 0;
  const ScopedConnection counting = store->changed().connect([&] { ++changes; });
  // An extra without a value is a removal, and the whole call is announced once.
  store->setExtras({{"keymap.file.save", std::nullopt}});
  EXPECT_EQ(changes, 1);
  clock.advance(500);
  EXPECT_FALSE(written().contains("keymap.file.save"));
  EXPECT_TRUE(host.logged.empty());
}

TEST_F(SettingsFixture, ColourSettingsResolveAuto) {
  host.files[kFile] = R"({"checker.color2": "#123456"})";
  auto store = open();
  // The file does not set this colour, and the caller still gets a usable hex value.
  EXPECT_EQ(store->colorSetting("checker.color1"), "#e0e2e8");
  EXPECT_EQ(store->colorSetting("checker.color2"), "#123456");
}

TEST_F(SettingsFixture, LegacyPickerModeIsWrittenAtOnceThenCleared) {
  host.files[kFile] = R"({"ui.language": "ja"})";
  local.set(kLegacyPickerModeKey, "hsv");
  auto store = open();
  // The clock has not moved: the migration writes during construction and does not wait out the
  // usual delay.
  ASSERT_EQ(host.writes, std::vector<std::string>{kFile});
  EXPECT_EQ(written()["picker.mode"], "hsv");
  EXPECT_EQ(written()["ui.language"], "ja");
  EXPECT_EQ(test::storedText(local, kLegacyPickerModeKey), "");

  // Cleared counts as gone: the next start rewrites nothing.
  host.writes.clear();
  auto again = open();
  EXPECT_TRUE(host.writes.empty());
}

// The old entry may be cleared only after the file holds its value; otherwise a failed write would
// lose the mode. The value read is still used for this run.
TEST_F(SettingsFixture, LegacyPickerModeStaysWhenTheRewriteFails) {
  local.set(kLegacyPickerModeKey, "rgb");
  host.unwritable.insert(kFile);
  auto store = open();
  EXPECT_EQ(store->get("picker.mode"), "rgb");
  EXPECT_EQ(test::storedText(local, kLegacyPickerModeKey), "rgb");
  EXPECT_EQ(host.prefixes().back(), "Failed to migrate settings:");
}

TEST_F(SettingsFixture, DamagedFileIsKeptAsideBeforeItIsReplaced) {
  const std::string damaged = "{\"ui.language\": \"ja\", oops";
  host.files[kFile] = damaged;
  auto store = open();
  EXPECT_EQ(store->get("ui.language"), "system");
  EXPECT_EQ(host.prefixes(), std::vector<std::string>{"Settings damaged, using the defaults:"});
  // Loading leaves the damaged text in place; it is copied aside only when a save is about to
  // replace it.
  EXPECT_EQ(host.files[kFile], damaged);

  // Without its copy the damaged file is not replaced.
  host.unwritable.insert(damagedCopyOf(kFile));
  store->setSetting("ui.language", "en");
  clock.advance(500);
  EXPECT_EQ(host.files[kFile], damaged);
  EXPECT_EQ(host.prefixes().back(), "Failed to save settings:");

  host.unwritable.clear();
  store->setSetting("ui.textScale", "110");
  clock.advance(500);
  EXPECT_EQ(host.files[damagedCopyOf(kFile)], damaged);
  // The language comes from the save that failed: its value stayed in memory and goes out with the
  // next change.
  EXPECT_EQ(written()["ui.language"], "en");
  EXPECT_EQ(written()["ui.textScale"], "110");
}

// A file that is there but could not be read still holds what the user had: the run
// goes on with the defaults, never writes over it, and says why once.
TEST_F(SettingsFixture, AFileThatCouldNotBeReadIsNeverReplaced) {
  for (const char* error : {"Permission denied", "file is too large", "path is outside the allowed scope: /x"}) {
    SCOPED_TRACE(error);
    host.files[kFile] = R"({"ui.language": "ja"})";
    host.readErrors[kFile] = error;
    // The fixture is shared by all passes, so writes are emptied before each new store is opened.
    host.writes.clear();
    auto store = open();
    EXPECT_EQ(store->get("ui.language"), "system");
    ASSERT_TRUE(store->saveProblem());
    // The flag is true for a file that could not be read and false for a failed write, as the next
    // test shows.
    EXPECT_EQ(*store->saveProblem(), (SettingsSaveProblem{true, error}));
    // Connected after loading, so it counts only notices that come later.
    int said = 0;
    const ScopedConnection counting = store->saveProblemChanged().connect([&] { ++said; });
    store->setSetting("appearance.theme", "dark");
    clock.advance(500);
    store->setSetting("ui.language", "en");
    clock.advance(500);
    EXPECT_TRUE(host.writes.empty());
    EXPECT_EQ(host.files[kFile], R"({"ui.language": "ja"})");
    EXPECT_EQ(store->get("appearance.theme"), "dark");  // kept for this run
    EXPECT_EQ(said, 0);                                 // already said at the start
  }
}

// The notice follows a change of the problem, not each attempt: the "dark" write fails and counts
// 1, the "light" write fails the same way and adds nothing, and the write that succeeds clears the
// problem and counts 2.
TEST_F(SettingsFixture, AFailedWriteIsTheSaveProblemUntilOneSucceeds) {
  auto store = open();
  EXPECT_FALSE(store->saveProblem());  // a missing file is no problem
  int said = 0;
  const ScopedConnection counting = store->saveProblemChanged().connect([&] { ++said; });
  host.unwritable.insert(kFile);
  for (const char* theme : {"dark", "light"}) {
    store->setSetting("appearance.theme", theme);
    clock.advance(500);
  }
  EXPECT_EQ(store->saveProblem(), (SettingsSaveProblem{false, "Permission denied"}));
  EXPECT_EQ(said, 1);
  host.unwritable.clear();
  store->setSetting("appearance.theme", "dark");
  clock.advance(500);
  EXPECT_FALSE(store->saveProblem());
  EXPECT_EQ(said, 2);
}

TEST_F(SettingsFixture, UnwritableFileKeepsTheValuesAndTriesAgainAtTheNextChange) {
  host.unwritable.insert(kFile);
  auto store = open();
  store->setSetting("appearance.theme", "dark");
  clock.advance(500);
  EXPECT_EQ(host.prefixes().back(), "Failed to save settings:");
  EXPECT_EQ(store->get("appearance.theme"), "dark");
  // A failed write does not schedule its own retry; the next change brings the values along.
  EXPECT_FALSE(store->savePending());

  host.unwritable.clear();
  store->setSetting("ui.language", "ja");
  clock.advance(500);
  EXPECT_EQ(written()["appearance.theme"], "dark");
}

TEST_F(SettingsFixture, NoWriteIsPendingAfterTheStoreEnds) {
  auto store = open();
  store->setSetting("ui.language", "ja");
  // Ending the store drops the waiting write instead of flushing it, so the callback cannot run on
  // a destroyed store.
  store.reset();
  clock.advance(1000);
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(SettingsFixture, OutsideTheShellTheTextLivesInTheLocalStore) {
  // Must be set before opening, since the store then reads its text from the local store and
  // leaves the host's files alone.
  host.shell = false;
  local.set(kLocalSettingsKey, R"({"appearance.theme": "light"})");
  auto store = open();
  EXPECT_EQ(store->get("appearance.theme"), "light");
  store->setSetting("ui.language", "en");
  clock.advance(500);
  auto text = nlohmann::json::parse(test::storedText(local, kLocalSettingsKey));
  EXPECT_EQ(text["ui.language"], "en");
  EXPECT_EQ(text["appearance.theme"], "light");
  EXPECT_TRUE(host.writes.empty());
  EXPECT_TRUE(host.logged.empty());
}

TEST_F(SettingsFixture, FailingLocalStoresGiveDefaultsAndNeverThrow) {
  host.shell = false;
  // Takes the place of the fixture's local store. Its exception must stop inside the settings
  // store and end up as the logged text "disk full".
  test::ThrowingStore throwing;
  SettingsStore store({host.services(), throwing, clock.scheduler(), kFile});
  EXPECT_EQ(store.get("ui.language"), "system");
  store.setSetting("ui.language", "ja");
  clock.advance(500);
  EXPECT_EQ(host.logged.back(), (std::pair<std::string, std::string>{"Failed to save settings:", "disk full"}));
}

}  // namespace
}  // namespace dad
