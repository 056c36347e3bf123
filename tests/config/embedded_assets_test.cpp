/*
 * Checks the packed asset table along the two ways code reads it: findAsset maps a key to a table
 * entry, and AssetProvider decompresses the entry's value. Tests on the real table compare results
 * with the source files and walk the whole list. The others build small tables through fixture,
 * which runs buildAssetIndex over the keys, so that damaged values and large or duplicate key sets
 * can be tried too.
 */
#include "config/embedded_assets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "config/asset_index.h"

namespace dad::config {
namespace {

// A missing file is recorded as a failure and then reads as an empty string, because a function
// that returns a value cannot use ASSERT. Binary mode keeps line endings as they are.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const AssetProvider& provider() {
  static const AssetProvider assets(embeddedAssetTable());
  return assets;
}

TEST(EmbeddedAssets, FilesDecompressToThePackagedBytes) {
  const std::string modules = DAD_ASSET_MODULES;
  const struct {
    const char* key;
    std::string file;
  } cases[] = {
      {"/assets/geist-latin-wght-normal.woff2", modules + "/@fontsource-variable/geist/files/geist-latin-wght-normal.woff2"},
      {"/assets/geist-mono-cyrillic-600-normal.woff2",
       modules + "/@fontsource/geist-mono/files/geist-mono-cyrillic-600-normal.woff2"},
      {"/assets/dotgothic16-400-normal.ttf", DAD_DOTGOTHIC16_TTF},
      {"/assets/icons/pencil.svg", modules + "/lucide-static/icons/pencil.svg"},
      {"/assets/icons/circle-question-mark.svg", modules + "/lucide-static/icons/circle-question-mark.svg"},
  };
  for (const auto& c : cases) {
    const auto bytes = provider().get(c.key);
    ASSERT_TRUE(bytes) << c.key;
    EXPECT_EQ(*bytes, readFile(c.file)) << c.key;
  }
}

TEST(EmbeddedAssets, EveryEntryIsFoundUnderItsOwnKeyAndDecompresses) {
  const auto entries = provider().list();
  ASSERT_FALSE(entries.empty());
  std::set<std::string_view> keys;
  for (const auto& entry : entries) {
    EXPECT_TRUE(keys.insert(entry.key).second) << "twice: " << entry.key;
    EXPECT_EQ(entry.key.substr(0, 1), "/") << entry.key;
    // Compares addresses, so list() has to expose the table's own entries; a copied entry would
    // fail here even with equal contents.
    EXPECT_EQ(findAsset(embeddedAssetTable(), entry.key), &entry) << entry.key;
    const auto bytes = provider().get(entry.key);
    ASSERT_TRUE(bytes) << entry.key;
    EXPECT_EQ(bytes->size(), entry.size) << entry.key;
  }
}

TEST(EmbeddedAssets, KeysThatDifferInAnyByteAreAbsent) {
  // Near misses of a real key: other case, no leading slash, one character short, a query, a
  // trailing slash. Lookup neither normalizes a key nor accepts a prefix.
  for (const char* key : {"/assets/icons/Pencil.svg", "/ASSETS/icons/pencil.svg", "assets/icons/pencil.svg",
                          "/assets/icons/pencil.sv", "/assets/icons/pencil.svg?v=1", "/assets/icons/pencil.svg/",
                          "/assets/icons/no-such-icon.svg", "/", ""}) {
    EXPECT_EQ(findAsset(embeddedAssetTable(), key), nullptr) << key;
    EXPECT_FALSE(provider().get(key)) << key;
  }
}

// A table made here, with the index the packer would build for it.
struct FixtureTable {
  std::vector<EmbeddedAsset> entries;
  AssetIndex index;
  // The returned table refers to this object's entries instead of copying them, so the fixture
  // must outlive it.
  EmbeddedAssetTable table() const { return {entries, index.seeds, index.slots}; }
};

FixtureTable fixture(std::vector<EmbeddedAsset> entries) {
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.emplace_back(e.key);
  auto index = buildAssetIndex(keys);
  EXPECT_TRUE(index);
  // A refused index becomes an empty one after the failure is recorded, so the calling test can go
  // on.
  return {std::move(entries), index.value_or(AssetIndex{})};
}

TEST(EmbeddedAssets, AValueThatDoesNotDecompressToItsSizeYieldsNothing) {
  const EmbeddedAsset* real = findAsset(embeddedAssetTable(), "/assets/icons/pencil.svg");
  ASSERT_NE(real, nullptr);
  std::string truncated(real->compressed.substr(0, real->compressed.size() / 2));
  // "/good" is the control for the same bytes. The garbage text is 26 characters long, its
  // recorded size, so passing it through undecoded would not be caught by a length check alone.
  const FixtureTable t = fixture({
      {"/good", real->compressed, real->size},
      {"/garbage", "not a brotli stream at all", 26},
      {"/cut-short", truncated, real->size},
      {"/longer-than-recorded", real->compressed, real->size - 1},
      {"/shorter-than-recorded", real->compressed, real->size + 1},
  });
  const AssetProvider assets(t.table());
  EXPECT_TRUE(assets.get("/good"));
  for (const char* key : {"/garbage", "/cut-short", "/longer-than-recorded", "/shorter-than-recorded"})
    EXPECT_FALSE(assets.get(key)) << key;
}

TEST(AssetIndex, GivesEveryKeyASlotOfItsOwn) {
  std::vector<EmbeddedAsset> entries;
  std::vector<std::string> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back("/assets/icons/icon-" + std::to_string(i) + ".svg");
  for (const auto& key : keys) entries.push_back({key, "", 0});
  const FixtureTable t = fixture(entries);
  const EmbeddedAssetTable table = t.table();
  for (const auto& entry : t.entries) EXPECT_EQ(findAsset(table, entry.key), &entry) << entry.key;
  // Keys run from 0 to 1999, so 2000 is the first number not in the table.
  EXPECT_EQ(findAsset(table, "/assets/icons/icon-2000.svg"), nullptr);
}

TEST(AssetIndex, RefusesAKeyListedTwice) {
  EXPECT_FALSE(buildAssetIndex({"/a", "/b", "/a"}));
  EXPECT_TRUE(buildAssetIndex({}));
  // A table with no entries, seeds or slots must answer null without reading a slot.
  EXPECT_EQ(findAsset(EmbeddedAssetTable{}, "/a"), nullptr);
}

}  // namespace
}  // namespace dad::config
