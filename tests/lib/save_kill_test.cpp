// A save killed at any moment leaves the document file as it was or whole and new,
// and nothing beside it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "editor/formats/document/document_file.h"
#include "src/lib/file_access.h"
#include "tests/batch/temp_folder.h"
#include "tests/lib/write_in_progress.h"

namespace dad::host {
namespace {
namespace fs = std::filesystem;
using testing::readFile;
using testing::bytesBeingWritten;
using testing::TempFolder;
using testing::temporaryFiles;
using Clock = std::chrono::steady_clock;

// 200 x 200 pixels of noise in each of 120 frames: some 6 MB of images, 8 MB of text.
Document largeDocument() {
  Document doc = createDocument(200, 200);
  std::mt19937 random(7);
  const std::string layerId = doc.layers[0]->id;
  for (int i = 0; i < 120; ++i) {
    FrameP frame = i == 0 ? doc.frames[0] : std::make_shared<Frame>();
    if (i > 0) {
      frame->id = newId("frame");
      frame->durationMs = 100;
      doc.frames.push_back(frame);
    }
    PixelsPtr pixels = newPixels(200, 200);
    for (auto& p : *pixels) p = static_cast<std::uint8_t>(random() % 2);
    doc.cels.set(celKey(layerId, frame->id), newCel(layerId, frame->id, pixels));
  }
  doc.palette->colors.push_back(0xff0000ff);
  return doc;
}

TEST(SaveKill, AKilledSaveLeavesTheOldDocumentOrTheWholeNewOne) {
  TempFolder temp;
  const FileAccess files = hostFileAccess();
  const std::string target = (temp.path() / "hero.quv").string();
  const std::string oldText = documentFileText(createDocument(8, 8));
  const Document large = largeDocument();

  // How long one whole save takes here, text and write, to spread the kills over it.
  const auto start = Clock::now();
  const std::string newText = documentFileText(large);
  ASSERT_TRUE(files.writeText((temp.path() / "probe.quv").string(), newText));
  const auto saveTime = Clock::now() - start;
  fs::remove(temp.path() / "probe.quv");

  constexpr int kTimed = 10;
  constexpr int kThresholds = 4;
  int killedMidWrite = 0;
  for (int attempt = 0; attempt < kTimed + kThresholds; ++attempt) {
    ASSERT_TRUE(files.writeText(target, oldText));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool saved = files.writeText(target, documentFileText(large)).has_value();
      ::_exit(saved ? 0 : 1);
    }
    bool seen = false;
    bool ended = false;
    int status = 0;
    if (attempt < kTimed) {
      // From before the save begins to after it should have ended.
      std::this_thread::sleep_for(saveTime * attempt / (kTimed - 2));
      seen = bytesBeingWritten(child, temp.path()) > 0;
    } else {
      // Once the temporary file holds a quarter, a half, three quarters or all of it.
      const std::size_t wanted = newText.size() * static_cast<std::size_t>(attempt - kTimed + 1) / kThresholds;
      while (!seen && !ended) {
        seen = bytesBeingWritten(child, temp.path()) >= wanted;
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    if (WIFSIGNALED(status) && seen) ++killedMidWrite;
    const std::string found = readFile(target);
    EXPECT_TRUE(found == oldText || found == newText)
        << "attempt " << attempt << ": " << found.size() << " bytes";
    const DocumentRead read = readDocumentText(found);
    ASSERT_NE(readDocumentResult(read), nullptr) << "attempt " << attempt;
    // The file being written had no name: the kill leaves nothing beside the document.
    EXPECT_EQ(temporaryFiles(temp.path()), 0) << "attempt " << attempt;
  }
  EXPECT_GT(killedMidWrite, 0);
}

}  // namespace
}  // namespace dad::host
