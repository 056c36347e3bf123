/*
 * Turns each kind of export into AsideFile values, each with a path, a function that makes the
 * bytes and a function that writes them. Nothing is rendered or encoded while the list is built.
 * The makers run later, away from the editor's thread, so they hold the document or pixels through
 * shared pointers and their options by value. fileAt and fileBeside supply the usual writers, and
 * recipeFiles replaces or wraps them where a path needs more care.
 */
#include "editor/state/files/export_jobs.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/values/app_version.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/export/export_encoder.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/export/tileset_files.h"
#include "editor/state/files/path_names.h"

namespace dad {

// "out" and "out/" both give "out/a.png" for "a.png". An empty folder leaves the name as it is,
// without a leading slash.
std::string folderJoin(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

AsideFile pngAt(const FileIo& io, std::string path, std::shared_ptr<const Pixels> rgba, int width, int height) {
  return fileAt(io, std::move(path), [rgba, width, height] { return encodePng(*rgba, width, height); });
}

AsideFile aseAt(const FileIo& io, std::string path, SharedDoc doc) {
  // An empty answer from the encoder becomes an error here, so the run that makes this file stops
  // and reports it.
  return fileAt(io, std::move(path), [doc]() -> Result<FileBytes> {
    std::optional<FileBytes> bytes = ase::encodeAse(*doc);
    if (!bytes) return fail("compressing a cel failed");
    return std::move(*bytes);
  });
}

AsideFile gifAt(const FileIo& io, std::string path, SharedDoc doc, GifOptions options) {
  return fileAt(io, std::move(path), [doc, options] { return encodeDocumentGif(*doc, options); });
}

std::vector<AsideFile> sequenceFiles(const FileIo& io, const std::string& folder, SharedDoc doc,
                                     const std::vector<SequenceFileName>& names, int scale) {
  std::vector<AsideFile> files;
  // Each maker renders its own frame when its turn comes, so the rendered pixels live only while
  // that file is encoded. The frame id is copied because `names` belongs to the caller and may be
  // gone by then.
  for (const SequenceFileName& name : names)
    files.push_back(fileAt(io, folderJoin(folder, name.filename), [doc, frame = name.frameId, scale] {
      const RenderedImage image = renderFrame(*doc, frame, scale);
      return encodePng(image.rgba, image.width, image.height);
    }));
  return files;
}

std::vector<AsideFile> spriteSheetFiles(const FileIo& io, const std::string& path, SharedDoc doc,
                                        SpriteSheetOptions options, bool writeJson) {
  const std::string imageName = baseName(path);
  // Both names must be set before the makers below are created, since each takes its own copy of
  // `options` and would miss a later change.
  options.imageFileName = imageName;
  options.appVersion = std::string(kAppVersion);
  // The same renderers as batch mode: the pixels row by row into the encoder, the JSON
  // from the sheet's description.
  std::vector<AsideFile> files{fileAt(io, path, [doc, options]() -> Result<FileBytes> {
    // The description comes first: it reports options that cannot make a sheet before any row is
    // rendered, and it gives the encoder the full size.
    const SpriteSheet described = describeSpriteSheet(*doc, options);
    if (!described.error.empty()) return fail(described.error);
    SpriteSheetRows rows(*doc, options);
    return encodePngRows(static_cast<int>(described.width), static_cast<int>(described.height),
                         [&rows](int y, std::span<std::uint8_t> row) { rows.row(y, row); });
  })};
  // The JSON maker describes the sheet again from the same document and options, so it does not
  // depend on anything the PNG's maker leaves behind. A sheet at "out/hero.png" gets
  // "out/hero.json".
  if (writeJson)
    files.push_back(fileBeside(io, path, withoutSuffix(imageName, ".png") + ".json", [doc, options]() -> Result<std::string> {
      const SpriteSheet described = describeSpriteSheet(*doc, options);
      if (!described.error.empty()) return fail(described.error);
      return spriteSheetJsonText(described);
    }));
  return files;
}

std::vector<AsideFile> recipeFiles(const FileIo& io, std::vector<ExportEntry> planned,
                                   const std::optional<std::string>& docPath, const std::string& root) {
  // All makers share this one list and pick their entry by index, so copying a maker does not copy
  // the planned entries, and the list lives as long as any of them.
  auto entries = std::make_shared<std::vector<ExportEntry>>(std::move(planned));
  auto make = [entries](std::size_t i) {
    return [entries, i]() -> Result<FileBytes> {
      const ExportEntry& entry = (*entries)[i];
      // An entry without a renderer fails only when its turn comes, after the files before it have
      // been written.
      RenderedOutput output = TRY(entry.render ? entry.render() : fail("the export has no renderer"));
      return encodeExportEntry(std::move(output));
    };
  };
  std::vector<AsideFile> files;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const std::string rel = (*entries)[i].path;
    if (docPath) {
      // Beside the document, through the command that keeps the path inside its folder.
      AsideFile file{folderJoin(parentFolder(*docPath), rel), make(i), {}};
      // The joined path set above only names the file if it fails. The command receives the
      // document path and the relative path separately, so it can judge the relative one itself,
      // and the bytes travel as a JSON binary value. The host is copied because this runs after
      // the call has returned.
      file.write = [host = io.ctx.host, doc = *docPath, rel](std::span<const std::uint8_t> bytes) -> Result<> {
        TRY(file_io_detail::invoke(host, "agent_write_file",
                                   Json{{"docPath", doc}, {"rel", rel}, {"bytes", Json::binary(FileBytes(bytes.begin(), bytes.end()))}}));
        return {};
      };
      files.push_back(std::move(file));
    } else {
      AsideFile file = fileAt(io, folderJoin(root, rel), make(i));
      // For "icons/16/a.png" the last slash is at 8, so "icons/16" under `root` is made before the
      // write. A bare "a.png" or a leading slash alone needs no folder and keeps the plain writer.
      const std::size_t slash = rel.rfind('/');
      if (slash != std::string::npos && slash > 0) {
        // `inner` copies the plain writer before this assignment replaces it. Folders are made
        // just before the write, so a file whose maker failed creates none, and an error in making
        // them stops the write.
        file.write = [inner = file.write, makeFolders = io.ctx.host.files.makeFolders,
                      folder = folderJoin(root, rel.substr(0, slash))](std::span<const std::uint8_t> bytes) -> Result<> {
          if (makeFolders) TRY(makeFolders(folder));
          return inner(bytes);
        };
      }
      files.push_back(std::move(file));
    }
  }
  return files;
}

AutotileFiles autotileFiles(const FileIo& io, const std::string& path, SharedDoc doc, AutotileOptions options,
                            const std::string& dest, const std::string& title) {
  AutotileFiles out;
  out.imageName = baseName(path);
  const std::string stem = withoutSuffix(out.imageName, ".png");
  options.appVersion = std::string(kAppVersion);
  options.imageFileName = out.imageName;
  // One render for the image and its description: the files are made in order.
  auto sheet = std::make_shared<AutotileSheetResult>();
  // Every copy of `render` shares the one `sheet`: the image's maker fills it and the
  // description's maker finds it ready. The pointer returned leads into that shared result and is
  // valid while a maker holds it. There is no lock, so the two makers must not run at the same
  // time.
  auto render = [doc, options, sheet]() -> Result<const AutotileSheet*> {
    if (!sheet->sheet) *sheet = renderAutotileSheet(*doc, options);
    if (!sheet->sheet) return fail(sheet->error);
    return &*sheet->sheet;
  };
  out.files.push_back(fileAt(io, path, [render]() -> Result<FileBytes> {
    const AutotileSheet* s = TRY(render());
    return encodePng(s->rgba, s->width, s->height);
  }));
  // With a path of "out/grass.png", "godot" describes the image in "grass.tres", "tiled" in
  // "grass.tsx" and "file" in "grass.json".
  const std::string ext = dest == "godot" ? ".tres" : dest == "tiled" ? ".tsx" : ".json";
  out.described = stem + ext;
  out.files.push_back(fileBeside(io, path, out.described,
                                 [render, dest, doc, imageName = out.imageName, title]() -> Result<std::string> {
                                   const AutotileSheet* s = TRY(render());
                                   if (dest == "file") return jsonTextPretty(s->json);
                                   // Both tileset formats are converted from the same JSON
                                   // description. The image name, the title and the dominant
                                   // colour are added here, the colour being worked out from the
                                   // rendered pixels and the document's palette.
                                   const TilesetInputs inputs{imageName, title, dominantColorHex(*s, doc->palette->colors)};
                                   return dest == "godot" ? godotTileSet(s->json, inputs) : tiledTileset(s->json, inputs);
                                 }));
  return out;
}

std::vector<AsideFile> sliceFiles(const FileIo& io, const std::string& folder, SharedDoc doc,
                                  const SlicePngPlan& plan, const std::string& frame, int scale) {
  std::vector<AsideFile> files;
  // The rectangle and frame id are copied into each maker, so `plan` may go once the list is
  // built. Each slice is rendered on its own when its file is made.
  for (const SlicePngItem& item : plan.items)
    files.push_back(fileAt(io, folderJoin(folder, item.filename), [doc, frame, rect = item.rect, scale] {
      const RenderedImage image = renderRegion(*doc, frame, rect, scale);
      return encodePng(image.rgba, image.width, image.height);
    }));
  return files;
}

}  // namespace dad
