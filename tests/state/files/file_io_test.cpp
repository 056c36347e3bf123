/*
 * Checks the file service on its own against a fake host that records dialogs, writes, commands
 * and log lines. A call that needs a path opens a dialog and returns; its callback runs once the
 * test answers or cancels, and an empty optional stands for cancel and failure alike. What tells
 * the two apart is the log, which a cancelled save leaves empty. Pictures to import take another
 * way: they settle in the service's pendingImport and stay there until they are confirmed,
 * cancelled or replaced.
 */
#include "editor/state/files/file_io.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/formats/document/document_file.h"
#include "editor/formats/export/png_codec.h"
#include "editor/state/files/export_files.h"
#include "editor/state/files/pending_import.h"
#include "tests/state/fake_host.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {

using test::Answer;
using test::FakeHost;

struct IoFixture {
  FakeHost host;
  std::optional<FileIo> io;
  // Four bytes for each pixel of the 2 x 1 canvas below; the second pixel is half transparent, so
  // an alpha lost on export would show.
  std::vector<std::uint8_t> frameRgba = {255, 0, 0, 255, 0, 0, 255, 128};

  explicit IoFixture(bool shell = true) {
    host.shell = shell;
    start();
  }
  // Builds the service anew from what the host offers now. A test that changes what the host can
  // do, such as reading in pieces, must call this again, because the services are taken here.
  void start() {
    io.reset();
    FileIoContext ctx;
    ctx.host = host.services();
    ctx.exportPngPixels = [this] { return frameRgba; };
    ctx.canvasSize = [] { return CanvasSize{2, 1}; };
    // Fails on bake and gives three bytes otherwise, so one exporter serves both the working and
    // the failing export.
    ctx.exportGifBytes = [](bool bake) -> Result<std::vector<std::uint8_t>> {
      if (bake) return fail("out of memory");
      return std::vector<std::uint8_t>{'G', 'I', 'F'};
    };
    io.emplace(std::move(ctx));
  }
};

// Two painted pixels on the diagonal leave the other two free, so a later edit or a wrong read
// shows up in the comparison.
Document smallDocument() {
  Document doc = test::emptyDocument(2, 2);
  test::addLayer(doc, "layer-1", "Ink");
  test::addFrame(doc, "frame-1");
  test::putCel(doc, "layer-1", "frame-1", test::rowPixels({"1.", ".1"}));
  return doc;
}

std::string pngText(const std::vector<std::uint8_t>& rgba, int w, int h) {
  auto png = encodePng(rgba, w, h);
  return std::string(png->begin(), png->end());
}

TEST(FileIoSave, ACancelledDialogWritesNothingAndLogsNothing) {
  IoFixture f;
  Answer answer;
  saveQuv(*f.io, smallDocument(), std::nullopt, "hero.quv", Json(), answer.callback());
  ASSERT_EQ(f.host.dialogs.size(), 1u);
  EXPECT_EQ(f.host.dialog().kind, "save");
  EXPECT_EQ(f.host.dialog().defaultPath, "hero.quv");
  EXPECT_EQ(f.host.dialog().filters[0].name, "Dad Oderov File");
  EXPECT_EQ(f.host.dialog().filters[0].extensions, std::vector<std::string>{"quv"});
  f.host.cancel();
  EXPECT_TRUE(answer.called);
  EXPECT_FALSE(answer.path);
  EXPECT_TRUE(f.host.writes.empty());
  EXPECT_TRUE(f.host.logged.empty());
}

TEST(FileIoSave, TheFileIsTheDocumentAtTheCallWithItsExtrasLast) {
  IoFixture f;
  Document doc = smallDocument();
  Answer answer;
  saveQuv(*f.io, doc, std::nullopt, "", Json{{"floats", Json::array({1})}}, answer.callback());
  EXPECT_EQ(f.host.dialog().defaultPath, "untitled.quv");
  (*getCel(doc, "layer-1", "frame-1")->pixels)[1] = 1;  // an edit while the dialog is open
  // By now doc holds one more painted pixel than at the call, but the file must not: what is
  // written was fixed before the dialog was answered.
  f.host.answer("/art/hero.quv");
  EXPECT_EQ(answer.path, "/art/hero.quv");
  const std::string& text = f.host.files.at("/art/hero.quv");
  EXPECT_EQ(text.substr(0, 5), "{\n  \"");
  EXPECT_NE(text.back(), '\n');
  const Json file = Json::parse(text);
  EXPECT_EQ(file.items().begin().key(), serializeDocument(doc).items().begin().key());
  // The first key is still the document's own; stepping back from the end reads the last one,
  // which is the extra passed to saveQuv.
  EXPECT_EQ((--file.end()).key(), "floats");
  const Document back = *readDocumentResult(readDocument(file));
  EXPECT_EQ(*getCel(back, "layer-1", back.frames[0]->id)->pixels, test::rowPixels({"1.", ".1"}));
}

TEST(FileIoSave, FailuresAreLoggedAndAnswerNothing) {
  IoFixture f;
  f.host.unwritable.insert("/ro/a.quv");
  Answer known;
  saveQuv(*f.io, smallDocument(), "/ro/a.quv", "a.quv", Json(), known.callback());
  EXPECT_TRUE(f.host.dialogs.empty());  // a known path needs no dialog
  EXPECT_TRUE(known.called);
  EXPECT_FALSE(known.path);
  ASSERT_EQ(f.host.logged.size(), 1u);
  EXPECT_EQ(f.host.logged[0], (std::pair<std::string, std::string>{"Failed to save file:", "Permission denied"}));

  // No platform dialog: logged, nothing.
  IoFixture bare;
  FileIoContext ctx;
  // Only the console is filled in, so the service can log but has no dialog to open. It must still
  // call back at once.
  ctx.host.console = bare.host.services().console;
  FileIo io(std::move(ctx));
  Answer none;
  saveQuv(io, smallDocument(), std::nullopt, "a.quv", Json(), none.callback());
  EXPECT_TRUE(none.called);
  EXPECT_FALSE(none.path);
  EXPECT_EQ(bare.host.prefixes(), std::vector<std::string>{"Failed to save file:"});
}

TEST(FileIoOpen, TheExtensionInAnyCaseDecidesTheKind) {
  struct Case {
    std::string path;
    std::string content;
    std::optional<OpenedKind> kind;
  };
  const std::string quv = documentFileText(smallDocument());
  const Case cases[] = {
      {"/in/SPRITE.PSD", "8BPS", OpenedKind::Psd},
      {"/in/walk.Ase", "ase", OpenedKind::Ase},
      {"/in/walk.aseprite", "ase", OpenedKind::Ase},
      {"/in/art.Quv", quv, OpenedKind::Quv},
      {"/in/old.fenru", quv, OpenedKind::Quv},
      {"/in/broken.quv", "{\"width\":", std::nullopt},
      {"/in/missing.quv", "", std::nullopt},
  };
  for (const Case& c : cases) {
    IoFixture f;
    // Empty content stands for a file the host does not have, which is how missing.quv fails to
    // read while broken.quv fails to parse. Both log the same prefix.
    if (!c.content.empty()) f.host.files[c.path] = c.content;
    std::optional<OpenedDocument> opened;
    openDocumentFile(*f.io, [&](std::optional<OpenedDocument> o) { opened = std::move(o); });
    EXPECT_EQ(f.host.dialog().filters[0].name, "Dad Oderov / PSD / Aseprite");
    f.host.answer(c.path);
    ASSERT_EQ(opened.has_value(), c.kind.has_value()) << c.path;
    if (!opened) {
      EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to load file:"});
      continue;
    }
    EXPECT_EQ(opened->kind, *c.kind) << c.path;
    EXPECT_EQ(opened->path, c.path);
    // A Quv is handed over parsed, while Psd and Ase come as the bytes read, so a few letters are
    // enough content for them here.
    if (c.kind == OpenedKind::Quv)
      EXPECT_EQ(opened->raw["width"], 2);
    else
      EXPECT_EQ(std::string(opened->bytes.begin(), opened->bytes.end()), c.content);
  }
}

// Where the host reads in pieces, a document never arrives whole: the dialog's open
// reads and builds it aside, a dropped one (admitted first, as a dialog's pick is) reads
// the same way, and a cut or missing file fails with its reason logged.
TEST(FileIoOpen, DocumentsAreReadInPiecesWhereTheHostCan) {
  IoFixture f;
  f.host.pieceSize = 7;
  f.host.holdAside = true;
  f.start();
  const std::string quv = documentFileText(smallDocument());
  f.host.files["/in/art.quv"] = quv;
  f.host.files["/in/cut.quv"] = quv.substr(0, quv.size() / 2);
  std::optional<OpenedDocument> opened;
  openDocumentFile(*f.io, [&](std::optional<OpenedDocument> o) { opened = std::move(o); });
  f.host.answer("/in/art.quv");
  EXPECT_FALSE(opened) << "the answer waits for the read aside";
  f.host.runHeldAside();
  ASSERT_TRUE(opened && opened->doc);
  EXPECT_EQ(opened->doc->width, 2);
  EXPECT_EQ(documentFileText(*opened->doc), quv);
  // raw carries no image data here: its list is empty, while the built document still writes back
  // to the full text. Code that wants the pixels must take them from doc.
  EXPECT_EQ(opened->raw["images"], Json::array());

  bool answered = false;
  openDocumentFile(*f.io, [&](std::optional<OpenedDocument> o) { answered = !o; });
  f.host.answer("/in/cut.quv");
  f.host.runHeldAside();
  EXPECT_TRUE(answered);
  EXPECT_EQ(f.host.logged.back(), (std::pair<std::string, std::string>{"Failed to load file:", "the file is not JSON"}));

  // Counted from here because the service has already sent a command of its own, the clipboard
  // question asked when it is built.
  const std::size_t commands = f.host.commands.size();
  // A dropped document is returned by the call itself, so it does not wait in the queue even
  // though the host is holding work aside.
  const std::optional<OpenedDocument> dropped = openDroppedDocument(*f.io, "/in/art.quv");
  ASSERT_TRUE(dropped && dropped->doc);
  EXPECT_EQ(documentFileText(*dropped->doc), quv);
  EXPECT_EQ(f.host.commands.size(), commands) << "no native command carries the file";
  EXPECT_EQ(f.host.admitted, std::vector<std::string>{"/in/art.quv"});
  EXPECT_FALSE(openDroppedDocument(*f.io, "/in/missing.quv"));
  EXPECT_EQ(f.host.logged.back().second, "No such file or directory");
  // What is no document by its name is left to the native command, and not admitted.
  f.host.files["/in/notes.txt"] = quv;
  openDroppedDocument(*f.io, "/in/notes.txt");
  EXPECT_EQ(f.host.commands.back(), "read_dropped_file");
  // missing.quv is on the list although it could not be read, since a path is admitted before the
  // read.
  EXPECT_EQ(f.host.admitted, (std::vector<std::string>{"/in/art.quv", "/in/missing.quv"}));
}

TEST(FileIoOpen, DroppedFilesGoThroughTheNativeCommand) {
  IoFixture f;
  f.host.files["/drop/a.quv"] = documentFileText(smallDocument());
  f.host.files["/drop/b.quv"] = "not json";
  // This host does not read in pieces, so the same call goes to the native command instead.
  ASSERT_TRUE(openDroppedDocument(*f.io, "/drop/a.quv"));
  EXPECT_EQ(f.host.commands.back(), "read_dropped_file");
  EXPECT_FALSE(openDroppedDocument(*f.io, "/drop/b.quv"));
  EXPECT_FALSE(openDroppedDocument(*f.io, "/drop/none.quv"));
  EXPECT_EQ(f.host.prefixes(),
            (std::vector<std::string>{"Failed to parse dropped .quv:", "Failed to read dropped file:"}));

  IoFixture outside(false);
  EXPECT_FALSE(readDroppedFile(*outside.io, "/drop/a.quv"));
  EXPECT_EQ(outside.host.prefixes(), std::vector<std::string>{"Failed to read dropped file:"});
}

TEST(FileIoImport, APictureBecomesThePendingImportNamedForItsFile) {
  IoFixture f;
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 0, 0};
  const std::string png = pngText(rgba, 2, 1);
  beginImageImport(*f.io, std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()),
                   "C:\\refs\\cat.png");
  ASSERT_TRUE(f.io->pendingImport);
  EXPECT_EQ(f.io->pendingImport->name, "cat");
  EXPECT_EQ(f.io->pendingImport->originalWidth, 2);

  // Bytes that are no picture leave the pending import as it was.
  const std::vector<std::uint8_t> junk = {1, 2, 3};
  beginImageImport(*f.io, junk, "/x/dog.png");
  EXPECT_EQ(f.io->pendingImport->name, "cat");
  EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to import image:"});

  // Doubles 2 x 1 both ways: each source pixel becomes a 2 x 2 block, so both rows read red, red,
  // clear, clear, with no blended colours between.
  std::optional<ConfirmedImport> done = confirmImport(*f.io, 4, 2);
  ASSERT_TRUE(done);
  const std::vector<std::uint8_t> red = {255, 0, 0, 255}, clear = {0, 0, 0, 0};
  std::vector<std::uint8_t> scaled;
  for (int row = 0; row < 2; ++row)
    for (const auto* px : {&red, &red, &clear, &clear}) scaled.insert(scaled.end(), px->begin(), px->end());
  EXPECT_EQ(done->rgba, scaled);
  EXPECT_EQ(done->name, "cat");
  EXPECT_FALSE(f.io->pendingImport);
  // Confirming takes the pending import out, so a second confirm has nothing left to give.
  EXPECT_FALSE(confirmImport(*f.io, 4, 2));
}

TEST(FileIoImport, TheImageDialogReadsAndDecodes) {
  IoFixture f;
  f.host.files["/p/tree.webp"] = pngText({0, 0, 0, 255}, 1, 1);  // the signature decides
  importImage(*f.io);
  EXPECT_EQ(f.host.dialog().filters[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "gif", "webp"}));
  f.host.answer("/p/tree.webp");
  ASSERT_TRUE(f.io->pendingImport);
  EXPECT_EQ(f.io->pendingImport->name, "tree");
  cancelImport(*f.io);
  EXPECT_FALSE(f.io->pendingImport);
}

TEST(FileIoImport, PastingAskesTheFileManagerFirstInsideTheShell) {
  IoFixture f;
  f.host.fileStatus = {{"kind", "nonImage"}};
  f.host.clipboard = ClipboardImage{1, 1, {1, 2, 3, 255}};
  // Copied files that are no image end the paste at once: the clipboard's pixels are not read,
  // even though a picture is waiting there.
  EXPECT_FALSE(pasteImage(*f.io));
  EXPECT_EQ(f.host.clipboardReads, 0);

  f.host.files["/copied/leaf.png"] = pngText({9, 9, 9, 255}, 1, 1);
  f.host.fileStatus = {{"kind", "image"}, {"path", "/copied/leaf.png"}};
  EXPECT_TRUE(pasteImage(*f.io));
  EXPECT_EQ(f.io->pendingImport->name, "leaf");

  // With no copied files the paste falls back to the clipboard's pixels, which have no file name
  // and so are called Clipboard.
  f.host.fileStatus = {{"kind", "none"}};
  EXPECT_TRUE(pasteImage(*f.io));
  EXPECT_EQ(f.io->pendingImport->name, "Clipboard");
  EXPECT_EQ(f.io->pendingImport->imageData, (std::vector<std::uint8_t>{1, 2, 3, 255}));

  f.host.clipboard.reset();
  EXPECT_FALSE(pasteImage(*f.io));
  f.host.clipboard = ClipboardImage{2, 2, {1, 2, 3}};  // a size its bytes do not fill
  EXPECT_FALSE(pasteImage(*f.io));
  // Only the last case logs: 2 x 2 needs 16 bytes and has 3. An empty clipboard is an ordinary no,
  // without a line in the log.
  EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to paste image:"});
}

TEST(FileIoImport, TheClipboardWatchAsksOnlyInsideTheShell) {
  IoFixture outside(false);
  // Without a shell there is no command to ask, so the flag starts true and a paste goes straight
  // to the clipboard.
  EXPECT_TRUE(outside.io->clipboardHasImage);
  outside.host.clipboard = ClipboardImage{1, 1, {1, 2, 3, 255}};
  EXPECT_TRUE(pasteImage(*outside.io));
  EXPECT_TRUE(outside.host.commands.empty());

  IoFixture inside;
  // Inside the shell the flag starts from the host's answer, asked once while the service is
  // built, and is brought up to date when the window gains focus.
  EXPECT_FALSE(inside.io->clipboardHasImage);
  EXPECT_EQ(inside.host.commands, std::vector<std::string>{"clipboard_has_image"});
  inside.host.clipboardHasImage = true;
  onWindowFocus(*inside.io);
  EXPECT_TRUE(inside.io->clipboardHasImage);
}

TEST(FileIoExport, DialogExportsUseTheirFilterAndName) {
  struct Case {
    std::function<void(FileIo&)> run;
    std::string filter;
    std::string defaultPath;
  };
  const Case cases[] = {
      {[](FileIo& io) { exportPng(io); }, "PNG Image", "untitled.png"},
      {[](FileIo& io) { exportGif(io); }, "Animated GIF", "untitled.gif"},
      {[](FileIo& io) { exportAse(io, smallDocument()); }, "Aseprite", "untitled.aseprite"},
      {[](FileIo& io) { exportPsd(io, smallDocument()); }, "Photoshop", "untitled.psd"},
      {[](FileIo& io) { exportBrushPng(io, "", {1, 2, 3, 4}, 1, 1); }, "PNG Image", "brush.png"},
  };
  // A new fixture for each case keeps the dialogs and writes of one export out of the next one's
  // checks.
  for (const Case& c : cases) {
    IoFixture f;
    c.run(*f.io);
    ASSERT_EQ(f.host.dialogs.size(), 1u) << c.defaultPath;
    EXPECT_EQ(f.host.dialog().filters[0].name, c.filter);
    EXPECT_EQ(f.host.dialog().defaultPath, c.defaultPath);
    f.host.answer("/out/file");
    EXPECT_EQ(f.host.writes, std::vector<std::string>{"/out/file"}) << c.defaultPath;
    EXPECT_TRUE(f.host.logged.empty()) << c.defaultPath;
  }
  IoFixture f;
  exportPng(*f.io);
  f.host.answer("/out/frame.png");
  const std::string& png = f.host.files.at("/out/frame.png");
  // Decoded again rather than compared as bytes, so the check does not depend on how the PNG is
  // packed.
  EXPECT_EQ(decodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size())).rgba,
            f.frameRgba);
  // Baking makes exportGifBytes fail. The failure is logged, and no file is left at the chosen
  // path.
  exportGif(*f.io, true);
  f.host.answer("/out/anim.gif");
  EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to export GIF:"});
  EXPECT_FALSE(f.host.files.count("/out/anim.gif"));
}

TEST(FileIoExport, ScaleAndSpacingChecks) {
  // Numbers are compared by value, so 2.0 counts as 2, but the type must be a number: the text "2"
  // and true are refused.
  for (const char* text : {"1", "2", "4", "8", "2.0"}) EXPECT_TRUE(isExportScale(Json::parse(text))) << text;
  for (const char* text : {"0", "3", "16", "\"2\"", "true", "null"})
    EXPECT_FALSE(isExportScale(Json::parse(text))) << text;
  for (const char* text : {"0", "1", "2"}) EXPECT_TRUE(isSheetSpacing(Json::parse(text))) << text;
  for (const char* text : {"3", "-1", "0.5", "\"1\""}) EXPECT_FALSE(isSheetSpacing(Json::parse(text))) << text;
}

TEST(FileIoOpen, PalettesAndBrushesComeFromTheirDialogs) {
  IoFixture f;
  f.host.files["/p/pal.hex"] = "ff0000\n";
  std::optional<PaletteFileText> palette;
  openPaletteFile(*f.io, [&](std::optional<PaletteFileText> p) { palette = p; });
  EXPECT_EQ(f.host.dialog().filters[0].name, "Palette (.hex / .gpl)");
  f.host.answer("/p/pal.hex");
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->filename, "/p/pal.hex");
  EXPECT_EQ(palette->text, "ff0000\n");

  f.host.files["/b/Round.PNG"] = pngText({1, 2, 3, 255}, 1, 1);
  std::optional<PickedImage> brush;
  openBrushPng(*f.io, [&](std::optional<PickedImage> b) { brush = b; });
  f.host.answer("/b/Round.PNG");
  ASSERT_TRUE(brush);
  EXPECT_EQ(brush->name, "Round");
  pickImageRgba(*f.io, [&](std::optional<PickedImage> b) { brush = b; });
  f.host.answer("/b/Round.PNG");
  // openBrushPng drops the extension and pickImageRgba keeps it, so the same file gives first
  // Round and then Round.PNG.
  EXPECT_EQ(brush->name, "Round.PNG");
  pickImageRgba(*f.io, [&](std::optional<PickedImage> b) { brush = b; });
  f.host.answer("/b/missing.png");
  // brush still held the last picture, so this shows that the failed read did call back, with
  // nothing.
  EXPECT_FALSE(brush);
  EXPECT_EQ(f.host.prefixes(), std::vector<std::string>{"Failed to pick image for palette extraction:"});
}

// The host still holds the dialog's answer function after the service is destroyed. Answering it
// must neither use the service nor reach the caller.
TEST(FileIo, AnAnswerAfterTheServiceIsGoneDoesNothing) {
  IoFixture f;
  bool called = false;
  openDocumentFile(*f.io, [&](std::optional<OpenedDocument>) { called = true; });
  f.io.reset();
  f.host.answer("/in/a.quv");
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace dad
