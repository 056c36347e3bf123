#pragma once
// The exports that end in a file written at once: through the save dialog with its
// filter and default name, or into a folder the user picks.
// A cancel writes nothing; a failure is logged with the export's own prefix.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/values/json.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/state/files/file_io.h"

namespace dad {

using Written = std::function<void(bool written)>;

void exportPng(FileIo& io);
void exportGif(FileIo& io, bool bakeCycles = false);
// The file is made before the dialog opens, from the document as it is at the call.
void exportAse(FileIo& io, const Document& doc, const std::string& defaultName = "untitled.aseprite");
// `failed` (optional) hears of a write that failed: the file and why.
void exportPsd(FileIo& io, const Document& doc, const PsdEncodeOptions& options = {}, SaveFailed failed = nullptr);
// An empty name saves as "brush.png".
void exportBrushPng(FileIo& io, const std::string& name, std::vector<std::uint8_t> rgba, int width,
                    int height);

// A terrain's assembled tiles, suggesting "{terrain name}.png".
void exportTerrainPng(FileIo& io, const std::string& filename, std::vector<std::uint8_t> rgba, int width,
                      int height, Written done);


// The numbers 1, 2, 4 and 8.
bool isExportScale(const Json& value);
// The numbers 0, 1 and 2.
bool isSheetSpacing(const Json& value);

}  // namespace dad
