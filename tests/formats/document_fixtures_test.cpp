// Files of every generation: each reads, and what the writer then gives reads back to
// the same bytes. Files the writer itself produced come back byte for byte.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "editor/formats/document/document_file.h"

namespace dad {
namespace {

// Binary mode keeps line endings as they are, which the byte comparisons depend on. A file that
// cannot be opened gives an empty string and no error, so a wrong path shows up as empty text.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(DAD_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Notes a failed read and carries on with a 1x1 document, so the caller's later checks may fail as
// well.
Document readText(const std::string& text) {
  DocumentRead read = readDocumentText(text);
  const Document* doc = readDocumentResult(read);
  const std::string* error = readDocumentError(read);
  EXPECT_TRUE(doc) << (error ? *error : "not a document");
  return doc ? *doc : createDocument(1, 1);
}

TEST(DocumentFixtures, EveryGenerationReadsAndRewritesStably) {
  for (const char* name : {"v4-full.quv", "v5-read-only.quv", "v6-parts.quv", "v3.quv", "unversioned.fenru"}) {
    SCOPED_TRACE(name);
    std::string text = fixture(name);
    ASSERT_FALSE(text.empty());
    // An old file cannot be compared with its own rewrite, because the layout changes. The rewrite
    // is therefore read and written once more, and those two must match.
    std::string written = documentFileText(readText(text));
    EXPECT_EQ(documentFileText(readText(written)), written);
  }
}

TEST(DocumentFixtures, CurrentFilesComeBackByteForByte) {
  // Only versions the writer itself produces can be listed here; version 5 comes back as 4.
  for (const char* name : {"v4-full.quv", "v6-parts.quv"}) {
    SCOPED_TRACE(name);
    std::string text = fixture(name);
    EXPECT_EQ(documentFileText(readText(text)), text);
  }
}

TEST(DocumentFixtures, WhatTheOlderFormsHold) {
  Document v5 = readText(fixture("v5-read-only.quv"));
  EXPECT_EQ(serializeDocument(v5)["version"], 4) << "version 5 is read, never written";

  Document v3 = readText(fixture("v3.quv"));
  ASSERT_EQ(v3.layers.size(), 2u);
  EXPECT_EQ(v3.layers[1]->id, "layer-keep");
  EXPECT_EQ(v3.layers[1]->opacity, 0.25);
  EXPECT_EQ(v3.frames[0]->durationMs, 90);
  EXPECT_EQ(v3.meta.role, "tile");
  EXPECT_EQ(*getCel(v3, "layer-keep", v3.frames[0]->id)->pixels, (Pixels{1, 0, 0, 0}));

  Document legacy = readText(fixture("unversioned.fenru"));
  ASSERT_EQ(legacy.layers.size(), 2u);
  // The count includes the transparent entry 0, so the file has two real colours, and the pixel of
  // paper below uses the second.
  EXPECT_EQ(legacy.palette->colors.size(), 3u) << "red on two layers is one entry";
  CelP paper = getCel(legacy, legacy.layers[1]->id, legacy.frames[0]->id);
  EXPECT_EQ(*paper->pixels, (Pixels{2, 0, 0, 0}));
}

TEST(DocumentFixtures, FuzzSeedsStayReadable) {
  // The fuzz target starts from these files; a broken seed would hide coverage.
  Document full = readText(fixture("v4-full.quv"));
  EXPECT_EQ(full.selections.size(), 1u);
  EXPECT_EQ(full.terrains.size(), 1u);
  // The exports are optional, so this has to stop the test before the next line looks inside.
  ASSERT_TRUE(full.exports);
  EXPECT_EQ(full.exports->size(), 1u);
}

}  // namespace
}  // namespace dad
