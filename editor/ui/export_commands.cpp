#include "editor/ui/export_commands.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/model/clip_view.h"
#include "editor/core/model/command.h"
#include "editor/core/model/layer_order.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/core/render/region_render.h"
#include "editor/core/values/app_version.h"
#include "editor/core/values/json_text.h"
#include "editor/formats/batch/batch_run.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/png_codec.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/formats/export/tileset_files.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/export_files.h"
#include "editor/state/files/file_io.h"
#include "editor/state/files/gif_cycle_prompt.h"
#include "editor/state/files/path_names.h"
#include "editor/state/files/recipe_dialog_rules.h"
#include "editor/state/files/sequence_dialog_rules.h"
#include "editor/state/selection/slice_actions.h"
#include "editor/ui/autotile_dialogs.h"
#include "editor/ui/recipe_dialog.h"
#include "editor/ui/sequence_dialog.h"
#include "editor/ui/slice_export_prompt.h"
#include "editor/ui/sprite_sheet_dialog.h"
#include "editor/ui/window_prompt.h"

namespace dad {

using namespace file_io_detail;

namespace {

using SharedDoc = std::shared_ptr<const Document>;

SharedDoc exportDocOf(const ExportCommands& c) { return std::make_shared<const Document>(c.state.exportDoc()); }

std::string joinedNames(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The outcome of a write: the success notice, or the failed file and why.
void reportWrite(const ExportCommands& c, const WriteOutcome& outcome, const std::function<std::string()>& success) {
  if (!outcome.ok()) return c.notice(c.text("notice.fileSaveFailed", {*outcome.failedPath, outcome.reason}), true);
  // Exports without a success notice of their own say nothing when they work.
  if (std::string text = success(); !text.empty()) c.notice(text, false);
}

void writeAndReport(ExportCommands& c, std::vector<AsideFile> files, const char* prefix,
                    std::function<std::string(const WriteOutcome&)> success) {
  writeFilesAside(c.io, std::move(files), prefix, c.progress, [&c, success](const WriteOutcome& outcome) {
    reportWrite(c, outcome, [&] { return success(outcome); });
  });
}

std::string folderJoin(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void saveGif(ExportCommands& c, SharedDoc doc, GifOptions options, const std::string& suggest,
              std::function<std::string(const std::string& name)> success) {
  constexpr const char* prefix = "Failed to export GIF:";
  saveOne(c.io, dialog_filters::gif(), suggest, prefix, [&c, doc, options, success](std::optional<std::string> path) {
    if (!path) return;
    std::vector<AsideFile> files{fileAt(c.io, *path, [doc, options] { return encodeDocumentGif(*doc, options); })};
    writeAndReport(c, std::move(files), prefix, [success, name = baseName(*path)](const WriteOutcome&) {
      return success(name);
    });
  });
}

}  // namespace

// ---- PNG and Aseprite ---------------------------------------------------------------------

void exportPngFile(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export PNG:";
  const Document& shown = c.state.editor().doc();
  auto pixels = std::make_shared<const Pixels>(c.state.exportPngPixels());
  const int width = shown.width;
  const int height = shown.height;
  saveOne(c.io, dialog_filters::png(), "untitled.png", prefix, [&c, pixels, width, height](std::optional<std::string> path) {
    if (!path) return;
    std::vector<AsideFile> files{fileAt(c.io, *path, [pixels, width, height] { return encodePng(*pixels, width, height); })};
    writeAndReport(c, std::move(files), prefix, [](const WriteOutcome&) { return std::string(); });
  });
}

void exportAseFile(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export Aseprite file:";
  SharedDoc doc = exportDocOf(c);
  if (hasFrameLayerOrders(*doc)) c.notice(c.text("frameOrder.exportUnsupported", {}), false);
  if (documentHasParts(*doc)) c.notice(c.text("notice.aseBakedParts", {}), false);
  saveOne(c.io, dialog_filters::aseprite(), "untitled.aseprite", prefix, [&c, doc](std::optional<std::string> path) {
    if (!path) return;
    std::vector<AsideFile> files{fileAt(c.io, *path, [doc]() -> Result<FileBytes> {
      std::optional<FileBytes> bytes = ase::encodeAse(*doc);
      if (!bytes) return fail("compressing a cel failed");
      return std::move(*bytes);
    })};
    writeAndReport(c, std::move(files), prefix, [](const WriteOutcome&) { return std::string(); });
  });
}

// ---- variants and GIF ------------------------------------------------------------------

void exportVariants(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export variants:";
  VariantPixels pixels = exportVariantPixels(c.state.sliceActions(), c.baseName());
  if (pixels.names.collision)
    return c.notice(c.text("notice.variantExportCollision", {*pixels.names.collision}), true);
  if (pixels.files.empty()) return;
  auto shared = std::make_shared<std::vector<ExportPixels>>(std::move(pixels.files));
  openFolder(c.io, prefix, [&c, shared](std::optional<std::string> folder) {
    if (!folder) return;
    std::vector<AsideFile> files;
    for (std::size_t i = 0; i < shared->size(); ++i)
      files.push_back(fileAt(c.io, folderJoin(*folder, (*shared)[i].filename), [shared, i] {
        const ExportPixels& p = (*shared)[i];
        return encodePng(p.rgba, p.width, p.height);
      }));
    writeAndReport(c, std::move(files), prefix, [&c](const WriteOutcome& o) {
      return c.text("notice.variantExported", {std::to_string(o.written)});
    });
  });
}

void startGifExport(ExportCommands& c) {
  SharedDoc doc = exportDocOf(c);
  auto plain = [&c, doc](bool bake) {
    GifOptions options;
    options.bakeCycles = bake;
    saveGif(c, doc, options, "untitled.gif", [](const std::string&) { return std::string(); });
  };
  const std::optional<ColorCycleBake> bake = bakeColorCycles(*doc);
  if (!bake) return plain(false);
  const GifCyclePrompt asked = gifCyclePrompt(*bake, c.text);
  PromptContent prompt;
  prompt.title = c.text("dialog.gifCycle.title", {});
  prompt.body = asked.body;
  prompt.list = asked.notes;
  prompt.footerLayout = ScrimDialog::FooterLayout::Stack;
  if (asked.offerBake)
    prompt.buttons.push_back({c.text("dialog.gifCycle.bake", {}), "primary", [plain] { plain(true); }, false});
  prompt.buttons.push_back({c.text("dialog.gifCycle.plain", {}), "", [plain] { plain(false); }, false});
  prompt.buttons.push_back({c.text("dialog.common.cancel", {}), "", {}, true});
  showPrompt(c.window, std::move(prompt));
}

// ---- sequences -------------------------------------------------------------------------

void openSequenceExport(ExportCommands& c) {
  SequenceDialogProps props;
  props.doc = exportDocOf(c);
  props.baseName = c.baseName();
  props.onExport = [&c, doc = props.doc](const SequenceForm& form, const SequencePlan& plan) {
    if (plan.empty()) return;
    if (form.format == "gif") {
      GifOptions options;
      options.scale = form.scale;
      options.frameIds = plan.frameIds;
      return saveGif(c, doc, options, plan.gifName,
                      [&c](const std::string& name) { return c.text("notice.sequenceGifExported", {name}); });
    }
    constexpr const char* prefix = "Failed to export sequence:";
    openFolder(c.io, prefix, [&c, doc, plan, scale = form.scale](std::optional<std::string> folder) {
      if (!folder) return;
      std::vector<AsideFile> files;
      for (const SequenceFileName& name : plan.pngNames)
        files.push_back(fileAt(c.io, folderJoin(*folder, name.filename), [doc, frame = name.frameId, scale] {
          const RenderedImage image = renderFrame(*doc, frame, scale);
          return encodePng(image.rgba, image.width, image.height);
        }));
      writeAndReport(c, std::move(files), prefix, [&c](const WriteOutcome& o) {
        return c.text("notice.sequenceExported", {std::to_string(o.written)});
      });
    });
  };
  openSequenceDialog(c.window, c.text, std::move(props));
}

// ---- sprite sheets -----------------------------------------------------------------------

void exportSpriteSheet(ExportCommands& c, SharedDoc doc, SpriteSheetOptions options, bool writeJson,
                       const std::string& suggestName) {
  constexpr const char* prefix = "Failed to export sprite sheet:";
  saveOne(c.io, dialog_filters::png(), suggestName, prefix,
          [&c, doc, options, writeJson](std::optional<std::string> path) mutable {
            if (!path) return;
            const std::string imageName = baseName(*path);
            options.imageFileName = imageName;
            options.appVersion = std::string(kAppVersion);
            // The same renderers as batch mode: the pixels row by row into the encoder, the
            // JSON from the sheet's description.
            const std::vector<std::string> skipped = sheetSlices(*doc, options.scale).skipped;
            std::vector<AsideFile> files{fileAt(c.io, *path, [doc, options]() -> Result<FileBytes> {
              const SpriteSheet described = describeSpriteSheet(*doc, options);
              if (!described.error.empty()) return fail(described.error);
              SpriteSheetRows rows(*doc, options);
              return encodePngRows(static_cast<int>(described.width), static_cast<int>(described.height),
                                   [&rows](int y, std::span<std::uint8_t> row) { rows.row(y, row); });
            })};
            if (writeJson)
              files.push_back(fileBeside(c.io, *path, withoutSuffix(imageName, ".png") + ".json",
                                         [doc, options]() -> Result<std::string> {
                                           const SpriteSheet described = describeSpriteSheet(*doc, options);
                                           if (!described.error.empty()) return fail(described.error);
                                           return spriteSheetJsonText(described);
                                         }));
            writeAndReport(c, std::move(files), prefix, [&c, imageName, skipped](const WriteOutcome&) {
              if (skipped.empty()) return c.text("notice.spriteSheetExported", {imageName});
              return c.text("notice.spriteSheetExportedSkipped", {imageName, joinedNames(skipped, ", ")});
            });
          });
}

void openSpriteSheetExport(ExportCommands& c, const std::optional<std::string>& clipId) {
  SpriteSheetDialogProps props;
  std::string suggest = c.baseName() + ".png";
  if (clipId) {
    const Document& root = c.state.rootEditor().doc();
    ClipP clip = findClip(root, *clipId);
    std::optional<Document> view = clip ? clipView(documentWithVariant(root), *clipId) : std::nullopt;
    if (!view) return;
    props.doc = std::make_shared<const Document>(std::move(*view));
    suggest = clip->name + ".png";
  } else {
    props.doc = exportDocOf(c);
  }
  props.onExport = [&c, doc = props.doc, suggest](const SpriteSheetOptions& options, bool writeJson) {
    exportSpriteSheet(c, doc, options, writeJson, suggest);
  };
  openSpriteSheetDialog(c.window, c.text, std::move(props));
}

// ---- recipes -----------------------------------------------------------------------------

namespace {

void keepRecipes(ExportCommands& c, std::optional<std::vector<ExportRecipe>> after) {
  const std::optional<std::vector<ExportRecipe>> before = c.state.rootEditor().doc().exports;
  Command command;
  command.name = "setExportRecipes";
  command.apply = [after](Document& doc, LayerStack&) { doc.exports = after; };
  command.undo = [before](Document& doc, LayerStack&) { doc.exports = before; };
  c.state.runCommand(std::move(command));
}

}  // namespace

void runRecipe(ExportCommands& c, const ExportRecipe& recipe, bool save) {
  if (save) keepRecipes(c, keptFirst(c.state.rootEditor().doc().exports, recipe));
  c.lastRecipes.insert_or_assign(c.tabId(), recipe);
  const Document doc = c.state.exportDoc();
  ExportPlan plan = planRecipe(doc, recipe, {c.baseName(), std::string(kAppVersion)});
  if (plan.collision) return c.notice(c.text("notice.recipeCollision", {*plan.collision}), true);
  if (plan.entries.empty()) return c.notice(c.text("notice.recipeNothing", {}), true);
  constexpr const char* prefix = "Failed to export recipe:";
  auto entries = std::make_shared<std::vector<ExportEntry>>(std::move(plan.entries));
  auto make = [entries](std::size_t i) {
    return [entries, i]() -> Result<FileBytes> {
      const ExportEntry& entry = (*entries)[i];
      RenderedOutput output = TRY(entry.render ? entry.render() : fail("the export has no renderer"));
      return encodeExportEntry(std::move(output));
    };
  };
  auto write = [&c, entries, make, name = recipe.name](const std::optional<std::string>& docPath,
                                                        const std::string& root) {
    std::vector<AsideFile> files;
    for (std::size_t i = 0; i < entries->size(); ++i) {
      const std::string rel = (*entries)[i].path;
      if (docPath) {
        // Beside the document, through the command that keeps the path inside its folder.
        AsideFile file{folderJoin(parentFolder(*docPath), rel), make(i), {}};
        file.write = [host = c.io.ctx.host, doc = *docPath, rel](std::span<const std::uint8_t> bytes) -> Result<> {
          TRY(invoke(host, "agent_write_file",
                     Json{{"docPath", doc}, {"rel", rel}, {"bytes", Json::binary(FileBytes(bytes.begin(), bytes.end()))}}));
          return {};
        };
        files.push_back(std::move(file));
      } else {
        AsideFile file = fileAt(c.io, folderJoin(root, rel), make(i));
        const std::size_t slash = rel.rfind('/');
        if (slash != std::string::npos && slash > 0) {
          file.write = [inner = file.write, makeFolders = c.io.ctx.host.files.makeFolders,
                        folder = folderJoin(root, rel.substr(0, slash))](std::span<const std::uint8_t> bytes) -> Result<> {
            if (makeFolders) TRY(makeFolders(folder));
            return inner(bytes);
          };
        }
        files.push_back(std::move(file));
      }
    }
    writeAndReport(c, std::move(files), prefix, [&c, name](const WriteOutcome& o) {
      return c.text("notice.recipeExported", {name, std::to_string(o.written)});
    });
  };
  if (const std::optional<std::string> path = c.filePath()) return write(path, {});
  openFolder(c.io, prefix, [write](std::optional<std::string> root) {
    if (root) write(std::nullopt, *root);
  });
}

void deleteRecipe(ExportCommands& c, const std::string& name) {
  keepRecipes(c, withoutRecipe(c.state.rootEditor().doc().exports, name));
  const auto last = c.lastRecipes.find(c.tabId());
  if (last != c.lastRecipes.end() && last->second.name == name) c.lastRecipes.erase(last);
}

bool ranRecipe(const ExportCommands& c) { return c.lastRecipes.contains(c.tabId()); }

void repeatExport(ExportCommands& c) {
  const auto last = c.lastRecipes.find(c.tabId());
  if (last != c.lastRecipes.end()) {
    const ExportRecipe recipe = last->second;
    return runRecipe(c, recipe, false);
  }
  const auto& recipes = c.state.rootEditor().doc().exports;
  if (recipes && !recipes->empty()) return runRecipe(c, recipes->front(), false);
  c.notice(c.text("notice.recipeNone", {}), true);
}

void openRecipeExport(ExportCommands& c) {
  RecipeDialogProps props;
  props.doc = exportDocOf(c);
  props.baseName = c.baseName();
  props.saved = c.filePath().has_value();
  props.onRun = [&c](const ExportRecipe& recipe, bool save) { runRecipe(c, recipe, save); };
  props.onDelete = [&c](const std::string& name) { deleteRecipe(c, name); };
  openRecipeDialog(c.window, c.text, std::move(props));
}

// ---- autotile ------------------------------------------------------------------------------

void exportAutotile(ExportCommands& c, SharedDoc doc, AutotileOptions options, const std::string& dest) {
  options.appVersion = std::string(kAppVersion);
  if (dest == "tab") {
    AutotileSheetResult rendered = renderAutotileSheet(*doc, options);
    if (!rendered.sheet) return c.notice(c.translateAutotileError ? c.translateAutotileError(rendered.error) : rendered.error, true);
    const AutotileSheet& sheet = *rendered.sheet;
    if (auto editor = editorFromIndexedImage(sheet.indices, sheet.width, sheet.height, *doc->palette))
      c.openTab(std::move(editor));
    return;
  }
  constexpr const char* prefix = "Failed to export autotile sheet:";
  const std::string title = c.baseName();
  saveOne(c.io, dialog_filters::png(), title + "-autotile.png", prefix,
          [&c, doc, options, dest, title](std::optional<std::string> path) mutable {
            if (!path) return;
            const std::string imageName = baseName(*path);
            const std::string stem = withoutSuffix(imageName, ".png");
            options.imageFileName = imageName;
            // One render for the image and its description: the files are made in order.
            auto sheet = std::make_shared<AutotileSheetResult>();
            auto render = [doc, options, sheet]() -> Result<const AutotileSheet*> {
              if (!sheet->sheet) *sheet = renderAutotileSheet(*doc, options);
              if (!sheet->sheet) return fail(sheet->error);
              return &*sheet->sheet;
            };
            std::vector<AsideFile> files{fileAt(c.io, *path, [render]() -> Result<FileBytes> {
              const AutotileSheet* s = TRY(render());
              return encodePng(s->rgba, s->width, s->height);
            })};
            const std::string ext = dest == "godot" ? ".tres" : dest == "tiled" ? ".tsx" : ".json";
            const std::string described = stem + ext;
            files.push_back(fileBeside(c.io, *path, described, [render, dest, doc, imageName, title]() -> Result<std::string> {
              const AutotileSheet* s = TRY(render());
              if (dest == "file") return jsonTextPretty(s->json);
              const TilesetInputs inputs{imageName, title, dominantColorHex(*s, doc->palette->colors)};
              return dest == "godot" ? godotTileSet(s->json, inputs) : tiledTileset(s->json, inputs);
            }));
            writeAndReport(c, std::move(files), prefix, [&c, imageName, described, dest](const WriteOutcome&) {
              if (dest == "file") return c.text("notice.autotileExported", {imageName});
              return c.text("notice.autotileExportedGodot", {imageName, described});
            });
          });
}

void openAutotileExport(ExportCommands& c) {
  AutotileDialogProps props;
  props.doc = exportDocOf(c);
  props.frameId = c.state.activeFrameId();
  props.translateError = c.translateAutotileError;
  props.onConfirm = [&c, doc = props.doc](const AutotileOptions& options, const std::string& dest) {
    exportAutotile(c, doc, options, dest);
  };
  openAutotileDialog(c.window, c.text, std::move(props));
}

void openAutotileTemplate(ExportCommands& c) {
  AutotileTemplateProps props;
  props.onCreate = [&c](int tile) { c.openTab(editorFromDocument(autotileTemplateDocument(tile))); };
  openAutotileTemplateDialog(c.window, c.text, std::move(props));
}

// ---- slices ---------------------------------------------------------------------------------

void exportSlices(ExportCommands& c, int scale) {
  constexpr const char* prefix = "Failed to export slices:";
  SharedDoc doc = exportDocOf(c);
  auto plan = std::make_shared<const SlicePngPlan>(planSlicePngs(*doc));
  if (plan->collision) return c.notice(c.text("notice.sliceExportCollision", {*plan->collision}), true);
  if (plan->items.empty()) return c.notice(c.text("slice.noExportTargets", {}), true);
  openFolder(c.io, prefix, [&c, doc, plan, scale, frame = c.state.activeFrameId()](std::optional<std::string> folder) {
    if (!folder) return;
    std::vector<AsideFile> files;
    for (const SlicePngItem& item : plan->items)
      files.push_back(fileAt(c.io, folderJoin(*folder, item.filename), [doc, frame, rect = item.rect, scale] {
        const RenderedImage image = renderRegion(*doc, frame, rect, scale);
        return encodePng(image.rgba, image.width, image.height);
      }));
    writeAndReport(c, std::move(files), prefix, [&c, plan](const WriteOutcome& o) {
      const std::string count = std::to_string(o.written);
      if (plan->skipped.empty()) return c.text("notice.sliceExported", {count});
      return c.text("notice.sliceExportSkipped", {count, joinedNames(plan->skipped, ", ")});
    });
  });
}

void exportOneSlice(ExportCommands& c, const std::string& sliceId) {
  constexpr const char* prefix = "Failed to export slice:";
  std::optional<ExportPixels> pixels = exportOneSlicePixels(c.state.sliceActions(), sliceId, c.sliceScale);
  if (!pixels) return c.notice(c.text("slice.offCanvas", {}), true);
  auto shared = std::make_shared<const ExportPixels>(std::move(*pixels));
  saveOne(c.io, dialog_filters::png(), shared->filename, prefix, [&c, shared](std::optional<std::string> path) {
    if (!path) return;
    std::vector<AsideFile> files{
        fileAt(c.io, *path, [shared] { return encodePng(shared->rgba, shared->width, shared->height); })};
    writeAndReport(c, std::move(files), prefix,
                   [&c](const WriteOutcome& o) { return c.text("notice.sliceExported", {std::to_string(o.written)}); });
  });
}

void openSliceExport(ExportCommands& c) {
  SliceExportProps props;
  props.doc = exportDocOf(c);
  props.scale = c.sliceScale;
  props.onScale = [&c](int scale) { c.sliceScale = scale; };
  props.onExport = [&c](int scale) { exportSlices(c, scale); };
  openSliceExportPrompt(c.window, c.text, std::move(props));
}

}  // namespace dad
