/*
 * Checks the forms a recording passes through between a document and its file. Pixels become run
 * lists, a captured step becomes a snapshot, and a snapshot becomes one line of JSON that the file
 * reader turns back into a snapshot. The names of recording files, derived from the document's
 * path, are checked as well. The readers are tested with damaged input too, since they must give a
 * usable result and not stop at the first bad value.
 */
#include "editor/state/timelapse/timelapse_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/state/timelapse/timelapse_step.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using Values = std::vector<std::uint32_t>;

// A run list is flat pairs of value and count, so 0, 0, 5 becomes 0, 2, 5, 1. Decoding takes the
// wanted length from its caller and returns exactly that many pixels, whatever the list says.
TEST(TimelapseRecords, RunLengthEncodingAndItsForgivingDecode) {
  const Pixels bytes = {0, 0, 5};
  EXPECT_EQ(rleEncode(bytes).values(), (Values{0, 2, 5, 1}));
  EXPECT_TRUE(rleEncode(Pixels{}).empty());
  // Runs have no maximum length, and counts past one LEB128 byte survive packing.
  EXPECT_EQ(rleEncode(Pixels(40000, 7)).values(), (Values{7, 40000}));

  // In the row with 300, the value does not fit a pixel's byte, so it decodes to 0, but its count
  // still uses up two places and the 1 lands third.
  struct Case {
    Values runs;
    std::size_t n;
    Pixels want;
  } cases[] = {
      {{0, 2, 5, 1}, 5, {0, 0, 5, 0, 0}},  // a short list leaves zeros
      {{0, 2, 5, 1}, 2, {0, 0}},           // surplus pairs are ignored
      {{3, 10}, 3, {3, 3, 3}},             // a count is cut to what is missing
      {{3, 1, 4}, 3, {3, 0, 0}},           // half a pair is no pair
      {{300, 2, 1, 1}, 3, {0, 0, 1}},      // no palette index: transparent
      {{4294967295u, 1}, 1, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(rleDecode(runListOf(c.runs), c.n), c.want) << c.n;
}

TEST(TimelapseRecords, FileNamesHashTheWholePathInUtf16Units) {
  // An empty path leaves the hash at its start value, 5381, which is 1505 in hex; the name part
  // before the dash is empty.
  EXPECT_EQ(timelapsePathHash(""), 5381u);
  EXPECT_EQ(timelapseFileName(""), "-1505.rec");
  // h = h * 33 + unit, modulo 2^32; "a" is 5381 * 33 + 97.
  EXPECT_EQ(timelapsePathHash("a"), 177670u);

  // Only a forward slash separates folders here, so a Windows path is kept whole, and its colon
  // and backslashes each turn into an underscore.
  const std::string windows = timelapseFileName("C:\\art\\cat.quv");
  EXPECT_EQ(windows.rfind("C__art_cat.quv-", 0), 0u) << windows;
  // A 32-bit hash takes at most eight hex digits and the closing zero, so sixteen bytes are
  // enough. The digits are lower case without leading zeros.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", timelapsePathHash("C:\\art\\cat.quv"));
  EXPECT_EQ(windows, std::string("C__art_cat.quv-") + hex + ".rec");
  std::snprintf(hex, sizeof hex, "%x", timelapsePathHash("/home/u/cat 1.quv"));
  EXPECT_EQ(timelapseFileName("/home/u/cat 1.quv"), std::string("cat_1.quv-") + hex + ".rec");

  // One replacement per UTF-16 unit: é is one unit, 🎨 two; the hash sums units, not bytes.
  EXPECT_EQ(timelapseFileName("/x/é🎨.quv").substr(0, 8), "___.quv-");
  // As UTF-8 this letter is two bytes and would go through two rounds of the hash; as one UTF-16
  // unit, 0xe9, it takes one.
  EXPECT_EQ(timelapsePathHash("é"), 5381u * 33 + 0xe9);
  EXPECT_EQ(timelapseDir("/home/u"), "/home/u/.quv/timelapse");
}

TEST(TimelapseRecords, RecordingNamesOfDifferentPathsNeverShareTheOldHash) {
  // "Ab" and "BA" are one djb2 value: 65 * 33 + 98 == 66 * 33 + 65.
  ASSERT_EQ(timelapseFileName("/Ab/cat.quv"), timelapseFileName("/BA/cat.quv"));
  const std::string a = timelapseRecordingName("/Ab/cat.quv"), b = timelapseRecordingName("/BA/cat.quv");
  EXPECT_NE(a, b);
  // SHA-1 of "" is da39a3ee5e6b4b0d3255bfef95601890afd80709.
  EXPECT_EQ(timelapseRecordingName(""), "-da39a3ee5e6b4b0d3255bfef95601890afd80709.rec");
  EXPECT_EQ(a.rfind("cat.quv-", 0), 0u);
  // The tail has a fixed length: 40 hex digits of SHA-1 and the four characters of ".rec".
  EXPECT_EQ(a.size(), std::string("cat.quv-").size() + 40 + 4);
}

// A step's snapshot as the recorder makes it.
TimelapseSnapshot snapshotOf(const Document& doc, const std::string& frameId, double t) {
  // The editor gets its own clone, so the same document can be captured again for another frame or
  // time.
  Editor editor(cloneDocument(doc));
  TimelapseStep step;
  step.t = t;
  // The copies object is a temporary, gone before the step is flattened, so the step has to keep
  // alive whatever flattening reads.
  TimelapseStepCopies().capture(editor, frameId, step);
  return flattenTimelapseStep(step);
}

TEST(TimelapseRecords, SnapshotsOfTheIndexedCompositeAndTheirLines) {
  Document doc = test::emptyDocument(3, 2);
  doc.palette->colors = {0, 0xff0000ff, 0x00ff0080};
  test::addLayer(doc, "L1", "Ink");
  test::addLayer(doc, "L2", "Top")->opacity = 0.25;  // no part in the indexed composite
  test::addFrames(doc, {"F1", "F2"});
  test::putCel(doc, "L1", "F1", test::rowPixels({"11.", "..."}));
  test::putCel(doc, "L2", "F1", test::rowPixels({".2.", "..2"}));
  test::putCel(doc, "L1", "F2", test::rowPixels({"111", "111"}));

  const TimelapseSnapshot s = snapshotOf(doc, "F1", 1700000000123);
  EXPECT_EQ(s.w, 3);
  EXPECT_EQ(s.h, 2);
  EXPECT_EQ(*s.palette, doc.palette->colors);
  // L2 covers L1 wherever it has a pixel, giving rows 1 2 0 and 0 0 2. Runs go on across the row
  // end, so the three zeros in the middle form one run.
  EXPECT_EQ(s.rle.values(), (Values{1, 1, 2, 1, 0, 3, 2, 1}));
  EXPECT_EQ(timelapseSnapshotLine(s),
            "{\"t\":1700000000123,\"w\":3,\"h\":2,\"palette\":[0,4278190335,16711808],"
            "\"rle\":[1,1,2,1,0,3,2,1]}\n");
  EXPECT_EQ(timelapseHeaderLine(), "{\"v\":1}\n");

  TimelapseSnapshot later = snapshotOf(doc, "F1", 5);
  EXPECT_TRUE(sameSnapshot(s, later));  // time is not compared
  EXPECT_FALSE(sameSnapshot(s, snapshotOf(doc, "F2", 1)));
  // A single palette entry one step apart, 0x80 against 0x81, makes the snapshots differ although
  // the pixels are the same.
  later.palette = std::make_shared<const std::vector<Color>>(std::vector<Color>{0, 0xff0000ff, 0x00ff0081});
  EXPECT_FALSE(sameSnapshot(s, later));
  later = s;
  // 2x3 holds as many pixels as 3x2 and the runs are unchanged, so only the comparison of the
  // sizes can tell these apart.
  later.w = 2, later.h = 3;
  EXPECT_FALSE(sameSnapshot(s, later));

  // Per snapshot 40, plus 11 for each of 3 palette entries and 6 for each of 8 run numbers: 121,
  // and 242 for both.
  EXPECT_EQ(estimateTimelapseBytes(std::vector<TimelapseSnapshot>{s, s}), 2 * (40 + 11 * 3 + 6 * 8));
}

TEST(TimelapseRecords, TheFileReaderSkipsWhatIsNoSnapshot) {
  const std::string a = R"({"t":1,"w":2,"h":1,"palette":[0,255],"rle":[1,2]})";
  const std::string b = R"({"t":2.5,"w":2,"h":1,"palette":[0,255],"rle":[0,1,1,1]})";
  // Rows name the times of the snapshots that should survive, in file order. A bad line costs only
  // itself: good lines after it are still read.
  struct Case {
    const char* name;
    std::string text;
    std::vector<double> times;
  } cases[] = {
      {"header and lines", "{\"v\":1}\n" + a + "\n" + b + "\n", {1, 2.5}},
      {"no header", a + "\n" + b + "\n", {1, 2.5}},
      {"blank lines and spaces", "\n  {\"v\":1}  \r\n\n  " + a + "\t\n", {1}},
      {"a torn last line", "{\"v\":1}\n" + a + "\n" + b.substr(0, 20), {1}},
      {"not JSON", "{\"v\":1}\nnonsense\n" + b + "\n", {2.5}},
      {"a later header is not a snapshot", a + "\n{\"v\":1}\n", {1}},
      {"fields missing or of the wrong kind",
       R"({"t":"1","w":2,"h":1,"palette":[],"rle":[]})" "\n"
       R"({"t":1,"w":2,"palette":[],"rle":[]})" "\n"
       R"({"t":1,"w":2,"h":1,"palette":{},"rle":[]})" "\n"
       R"([1,2])" "\n" + b + "\n",
       {2.5}},
      // What the editor never writes would decode to nonsense or to a huge picture.
      {"sizes and numbers out of range",
       R"({"t":1,"w":-2,"h":1,"palette":[],"rle":[]})" "\n"
       R"({"t":1,"w":1.5,"h":1,"palette":[],"rle":[]})" "\n"
       R"({"t":1,"w":100000,"h":100000,"palette":[],"rle":[]})" "\n"
       R"({"t":1,"w":1,"h":1,"palette":[-1],"rle":[]})" "\n"
       R"({"t":1,"w":1,"h":1,"palette":[],"rle":[1,"2"]})" "\n"
       R"({"t":1,"w":1,"h":1,"palette":[],"rle":[1,0.5]})" "\n" + a,
       {1}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    const TimelapseFile file = parseTimelapseFile(c.text);
    std::vector<double> times;
    for (const auto& s : file.snapshots) times.push_back(s.t);
    EXPECT_EQ(times, c.times) << c.name;
    // The version is 1 for every row, even with no header or no text at all.
    EXPECT_EQ(file.version, 1) << c.name;
  }
  // The text has no newline at its end, yet the last line counts because it is complete JSON.
  const TimelapseFile file = parseTimelapseFile(a + "\n" + b);
  ASSERT_EQ(file.snapshots.size(), 2u);
  EXPECT_EQ(file.snapshots[1].rle.values(), (Values{0, 1, 1, 1}));
  EXPECT_EQ(*file.snapshots[0].palette, (std::vector<Color>{0, 255}));
  // Equal palettes are held once.
  EXPECT_EQ(file.snapshots[0].palette.get(), file.snapshots[1].palette.get());
  // What the writer writes, the reader reads back.
  EXPECT_EQ(timelapseSnapshotLine(file.snapshots[1]), b + "\n");
}

}  // namespace
}  // namespace dad
