#include "editor/state/files/export_files.h"

#include <memory>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/values/json_text.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/batch/batch_run.h"
#include "editor/formats/export/png_codec.h"
#include "editor/state/files/path_names.h"

namespace dad {

using namespace file_io_detail;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The save dialog, then the bytes made for the chosen path (made once it is known).
void saveBytes(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
               const char* prefix, std::function<Result<Bytes>()> make, Written done,
               SaveFailed failed = nullptr) {
  saveOne(io, filter, defaultPath, prefix, [&io, prefix, make, done, failed](std::optional<std::string> path) {
    if (!path) return done(false);
    Result<Bytes> bytes = guarded(make);
    const Result<> written = bytes ? writeBytes(io, *path, *bytes) : fail(bytes.error());
    if (!written) {
      logFailure(io, prefix, written.error());
      if (failed) failed(*path, written.error());
    }
    done(written.has_value());
  });
}

void ignoreWritten(bool) {}

// Made now, from the document as it is (which may be gone when the dialog answers);
// written once a path is chosen.
void saveMadeBytes(FileIo& io, const DialogFilter& filter, const std::string& defaultPath,
                   const char* prefix, const std::function<Result<Bytes>()>& make, SaveFailed failed = nullptr) {
  Result<Bytes> made = guarded(make);
  if (!made) {
    logFailure(io, prefix, made.error());
    if (failed) failed("", made.error());
    return;
  }
  auto bytes = std::make_shared<Bytes>(std::move(*made));
  saveBytes(io, filter, defaultPath, prefix, [bytes] { return Result<Bytes>(std::move(*bytes)); },
            ignoreWritten, std::move(failed));
}

Result<Bytes> jobBytes(const ExportEntry& job) {
  return guarded([&]() -> Result<Bytes> {
    RenderedOutput output = TRY(job.render ? job.render() : fail("the export has no renderer"));
    return encodeExportEntry(std::move(output));
  });
}

// Beside the document, through the native command that checks the path.
Result<int> writeBesideDocument(FileIo& io, const std::vector<ExportEntry>& jobs, const std::string& docPath) {
  for (const ExportEntry& job : jobs) {
    Bytes bytes = TRY(jobBytes(job));
    TRY(invoke(io.ctx.host, "agent_write_file",
               Json{{"docPath", docPath}, {"rel", job.path}, {"bytes", Json::binary(std::move(bytes))}}));
  }
  return static_cast<int>(jobs.size());
}

Result<int> writeBelowFolder(FileIo& io, const std::vector<ExportEntry>& jobs, const std::string& root) {
  std::set<std::string> made;
  for (const ExportEntry& job : jobs) {
    const std::size_t slash = job.path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      const std::string folder = root + "/" + job.path.substr(0, slash);
      if (made.insert(folder).second) {
        if (!io.ctx.host.files.makeFolders) return fail("no platform file access outside the desktop shell");
        TRY(io.ctx.host.files.makeFolders(folder));
      }
    }
    const Bytes bytes = TRY(jobBytes(job));
    TRY(writeBytes(io, root + "/" + job.path, bytes));
  }
  return static_cast<int>(jobs.size());
}

// Nothing when the build gives no sheet: nothing is written then, and nothing reported.
Result<std::optional<std::string>> writeSheet(FileIo& io, const SheetBuild& build, bool writeJson,
                                              const std::string& path) {
  const std::string imageName = baseName(path);
  std::optional<SheetFiles> sheet = build ? build(imageName) : std::nullopt;
  if (!sheet) return std::optional<std::string>();
  const Bytes png = TRY(encodePng(sheet->rgba, sheet->width, sheet->height));
  TRY(writeBytes(io, path, png));
  const std::string stem = withoutSuffix(imageName, ".png");
  if (writeJson) TRY(writeBeside(io.ctx.host, path, stem + ".json", jsonTextPretty(sheet->json)));
  for (const SheetExtraFile& extra : sheet->extras) TRY(writeBeside(io.ctx.host, path, stem + extra.ext, extra.text));
  return std::optional<std::string>(imageName);
}

bool isOneOf(const Json& value, std::initializer_list<double> allowed) {
  if (!value.is_number()) return false;
  const double v = value.get<double>();
  for (double a : allowed)
    if (v == a) return true;
  return false;
}

}  // namespace

void exportPng(FileIo& io) {
  saveBytes(io, dialog_filters::png(), "untitled.png", "Failed to export PNG:",
            [&io]() -> Result<Bytes> {
              if (!io.ctx.exportPngPixels || !io.ctx.canvasSize) return fail("nothing to export");
              const CanvasSize size = io.ctx.canvasSize();
              return encodePng(io.ctx.exportPngPixels(), size.width, size.height);
            },
            ignoreWritten);
}

void exportGif(FileIo& io, bool bakeCycles) {
  saveBytes(io, dialog_filters::gif(), "untitled.gif", "Failed to export GIF:",
            [&io, bakeCycles]() -> Result<Bytes> {
              if (!io.ctx.exportGifBytes) return fail("nothing to export");
              return io.ctx.exportGifBytes(bakeCycles);
            },
            ignoreWritten);
}

void exportAse(FileIo& io, const Document& doc, const std::string& defaultName) {
  saveMadeBytes(io, dialog_filters::aseprite(), defaultName, "Failed to export Aseprite file:",
                [&doc]() -> Result<Bytes> {
                  std::optional<Bytes> bytes = ase::encodeAse(doc);
                  if (!bytes) return fail("compressing a cel failed");
                  return std::move(*bytes);
                });
}

void exportPsd(FileIo& io, const Document& doc, const PsdEncodeOptions& options, SaveFailed failed) {
  saveMadeBytes(io, dialog_filters::photoshop(), "untitled.psd", "Failed to export PSD:",
                [&] { return encodePsd(doc, options); }, std::move(failed));
}

void exportBrushPng(FileIo& io, const std::string& name, std::vector<std::uint8_t> rgba, int width, int height) {
  auto shared = std::make_shared<Bytes>(std::move(rgba));
  saveBytes(io, dialog_filters::png(), (name.empty() ? std::string("brush") : name) + ".png",
            "Failed to export brush PNG:", [shared, width, height] { return encodePng(*shared, width, height); },
            ignoreWritten);
}

void exportTerrainPng(FileIo& io, const std::string& filename, std::vector<std::uint8_t> rgba, int width,
                      int height, Written done) {
  auto shared = std::make_shared<Bytes>(std::move(rgba));
  saveBytes(io, dialog_filters::png(), filename, "Failed to export terrain PNG:",
            [shared, width, height] { return encodePng(*shared, width, height); }, std::move(done));
}

void exportSlicePng(FileIo& io, SliceFile file, Written done) {
  auto shared = std::make_shared<SliceFile>(std::move(file));
  saveBytes(io, dialog_filters::png(), shared->filename, "Failed to export slice PNG:",
            [shared] { return encodePng(shared->rgba, shared->width, shared->height); }, std::move(done));
}

void exportSlicesToFolder(FileIo& io, std::vector<SliceFile> files, WrittenCount done) {
  constexpr const char* prefix = "Failed to export slices:";
  if (files.empty()) return done(std::nullopt);
  auto shared = std::make_shared<std::vector<SliceFile>>(std::move(files));
  openFolder(io, prefix, [&io, shared, done](std::optional<std::string> folder) {
    if (!folder) return done(std::nullopt);
    for (const SliceFile& file : *shared) {
      const Result<Bytes> png = encodePng(file.rgba, file.width, file.height);
      const Result<> written = png ? writeBytes(io, *folder + "/" + file.filename, *png) : fail(png.error());
      if (!written) {
        logFailure(io, prefix, written.error());
        return done(std::nullopt);
      }
    }
    done(static_cast<int>(shared->size()));
  });
}

void exportSpriteSheet(FileIo& io, SheetBuild build, const SheetExportOptions& options,
                       std::function<void(std::optional<std::string>)> done) {
  constexpr const char* prefix = "Failed to export sprite sheet:";
  const bool writeJson = options.writeJson;
  saveOne(io, dialog_filters::png(), options.suggestName.value_or("untitled.png"), prefix,
          [&io, build = std::move(build), writeJson, done](std::optional<std::string> path) {
            if (!path) return done(std::nullopt);
            Result<std::optional<std::string>> written =
                guarded([&] { return writeSheet(io, build, writeJson, *path); });
            if (!written) logFailure(io, prefix, written.error());
            done(written ? *written : std::nullopt);
          });
}

void writeExportJobs(FileIo& io, std::vector<ExportEntry> jobs, const std::optional<std::string>& docPath,
                     WrittenCount done) {
  constexpr const char* prefix = "Failed to export recipe:";
  if (jobs.empty()) return done(0);
  auto finish = [&io, done](const Result<int>& count) {
    if (!count) logFailure(io, prefix, count.error());
    done(count ? std::optional<int>(*count) : std::nullopt);
  };
  if (docPath) return finish(writeBesideDocument(io, jobs, *docPath));
  auto shared = std::make_shared<std::vector<ExportEntry>>(std::move(jobs));
  openFolder(io, prefix, [&io, shared, done, finish](std::optional<std::string> root) {
    if (!root) return done(std::nullopt);
    finish(writeBelowFolder(io, *shared, *root));
  });
}

bool isExportScale(const Json& value) { return isOneOf(value, {1, 2, 4, 8}); }

bool isSheetSpacing(const Json& value) { return isOneOf(value, {0, 1, 2}); }

}  // namespace dad
