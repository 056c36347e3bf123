#pragma once
// The files each export of the window's menus and dialogs writes, made ready for the one
// off-thread write (export_writes): every file is encoded only when the write reaches
// it, from what the file holds. The dialogs, prompts and notices stay with the window.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/render/region_render.h"
#include "editor/core/values/file_naming.h"
#include "editor/formats/export/autotile_sheet.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/state/files/export_writes.h"

namespace dad {

using SharedDoc = std::shared_ptr<const Document>;

// `name` inside `folder`, with one "/" between them.
std::string folderJoin(const std::string& folder, const std::string& name);

AsideFile pngAt(const FileIo& io, std::string path, std::shared_ptr<const Pixels> rgba, int width, int height);
AsideFile aseAt(const FileIo& io, std::string path, SharedDoc doc);
AsideFile gifAt(const FileIo& io, std::string path, SharedDoc doc, GifOptions options);
// One PNG a frame in `folder`, under the names of the sequence plan.
std::vector<AsideFile> sequenceFiles(const FileIo& io, const std::string& folder, SharedDoc doc,
                                     const std::vector<SequenceFileName>& names, int scale);
// The sheet's PNG at `path`, named in its JSON, and the JSON beside it when asked.
std::vector<AsideFile> spriteSheetFiles(const FileIo& io, const std::string& path, SharedDoc doc,
                                        SpriteSheetOptions options, bool writeJson);
// A recipe's planned files: beside the saved document `docPath` through the command that
// keeps them inside its folder, else under `root` with the folders they need.
std::vector<AsideFile> recipeFiles(const FileIo& io, std::vector<ExportEntry> entries,
                                   const std::optional<std::string>& docPath, const std::string& root);

struct AutotileFiles {
  std::vector<AsideFile> files;
  std::string imageName;  // the PNG's file name
  std::string described;  // the file beside it: JSON, Godot .tres or Tiled .tsx
};
// dest: "file" (the JSON), "godot" or "tiled"; `title` names the terrain in a tileset.
AutotileFiles autotileFiles(const FileIo& io, const std::string& path, SharedDoc doc, AutotileOptions options,
                            const std::string& dest, const std::string& title);
// Each planned slice of `frame` as a PNG in `folder`.
std::vector<AsideFile> sliceFiles(const FileIo& io, const std::string& folder, SharedDoc doc,
                                  const SlicePngPlan& plan, const std::string& frame, int scale);

}  // namespace dad
