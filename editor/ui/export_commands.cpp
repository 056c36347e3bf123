/*
 * Each file export here takes its pixels or document first, asks for a destination, hands a list
 * of files to be written and turns the outcome into a notice. The functions that open dialogs fill
 * in properties whose callbacks lead into the export flows, and these flows go through saveOne or
 * openFolder to writeAndReport; an autotile sheet can open as a new tab instead. Dialogs and
 * writes answer through callbacks, so those hold pixels and documents by shared pointer or value,
 * while the ExportCommands is held by reference and has to outlive them. An empty path or folder
 * ends a flow without a notice. The last recipe of each tab and the slice scale carry over between
 * calls.
 */
#include "editor/ui/export_commands.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/core/colour/palette.h"
#include "editor/core/model/clip_view.h"
#include "editor/core/model/layer_order.h"
#include "editor/formats/psd/psd_writer.h"
#include "editor/core/render/region_render.h"
#include "editor/core/values/app_version.h"
#include "editor/formats/export/export_plan.h"
#include "editor/formats/export/gif_writer.h"
#include "editor/formats/export/sprite_sheet.h"
#include "editor/state/files/editor_factories.h"
#include "editor/state/files/export_files.h"
#include "editor/state/files/export_jobs.h"
#include "editor/state/files/file_io.h"
#include "editor/state/files/gif_cycle_prompt.h"
#include "editor/state/files/kept_recipes.h"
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

// Puts the export document in a constant object of its own, so callbacks that run after the
// calling function has returned can share it and keep it alive.
SharedDoc exportDocOf(const ExportCommands& c) { return std::make_shared<const Document>(c.state.exportDoc()); }

std::string joinedNames(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  // The separator goes in only once there is text before it: "a" and "b" with ", " give "a, b",
  // and an empty list gives an empty string.
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// The outcome of a write: the success notice, or the failed file and why, after the
// kind's own failure text when it has one.
void reportWrite(const ExportCommands& c, const WriteOutcome& outcome, std::string_view failedKey,
                 const std::function<std::string()>& success) {
  // A failed outcome must carry failedPath, since it is dereferenced here. `success` is not called
  // on this branch, so its text may count on the files having been written.
  if (!outcome.ok()) {
    const std::string why = c.text("notice.fileSaveFailed", {*outcome.failedPath, outcome.reason});
    return c.notice(failedKey.empty() ? why : c.text(failedKey, {}) + " — " + why, true);
  }
  // Exports without a success notice of their own say nothing when they work.
  if (std::string text = success(); !text.empty()) c.notice(text, false);
}

// The outcome callback can run after this function has returned. `failedKey` is kept as a view,
// not a copy, so callers must pass text that lasts, such as the string literals used here; left
// empty, a failure is reported with the file and reason alone.
void writeAndReport(ExportCommands& c, std::vector<AsideFile> files, const char* prefix,
                    std::function<std::string(const WriteOutcome&)> success, std::string_view failedKey = {}) {
  writeFilesAside(c.io, std::move(files), prefix, c.progress, [&c, success, failedKey](const WriteOutcome& outcome) {
    // Capturing by reference is enough for this inner function, because reportWrite calls it
    // before it returns, while `outcome` still exists.
    reportWrite(c, outcome, failedKey, [&] { return success(outcome); });
  });
}

// Serves both the plain GIF export and the GIF format of the sequence dialog. `success` receives
// the chosen file's name, which is known only once the save dialog has answered, and may return an
// empty string to stay silent.
void saveGif(ExportCommands& c, SharedDoc doc, GifOptions options, const std::string& suggest,
              std::function<std::string(const std::string& name)> success) {
  constexpr const char* prefix = "Failed to export GIF:";
  saveOne(c.io, dialog_filters::gif(), suggest, prefix, [&c, doc, options, success](std::optional<std::string> path) {
    if (!path) return;
    writeAndReport(c, {gifAt(c.io, *path, doc, options)}, prefix, [success, name = baseName(*path)](const WriteOutcome&) {
      return success(name);
    });
  });
}

}  // namespace

// ---- PNG and Aseprite ---------------------------------------------------------------------

void exportPngFile(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export PNG:";
  const Document& shown = c.state.doc();
  // The pixels are made before the dialog opens, so the file shows what was active when the
  // command was given, not when a path is chosen. Width and height are copied out for the same
  // reason: the callback then needs no reference into the state.
  auto pixels = std::make_shared<const Pixels>(c.state.exportPngPixels());
  const int width = shown.width;
  const int height = shown.height;
  saveOne(c.io, dialog_filters::png(), "untitled.png", prefix, [&c, pixels, width, height](std::optional<std::string> path) {
    if (!path) return;
    // The empty string tells reportWrite to show nothing on success; a failure is still reported.
    writeAndReport(c, {pngAt(c.io, *path, pixels, width, height)}, prefix, [](const WriteOutcome&) { return std::string(); });
  });
}

void exportAseFile(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export Aseprite file:";
  SharedDoc doc = exportDocOf(c);
  // Neither notice stops the export, and a document to which both apply gets both. They come
  // before the save dialog, so they are given even if no path is chosen.
  if (hasFrameLayerOrders(*doc)) c.notice(c.text("frameOrder.exportUnsupported", {}), false);
  if (documentHasParts(*doc)) c.notice(c.text("notice.aseBakedParts", {}), false);
  saveOne(c.io, dialog_filters::aseprite(), "untitled.aseprite", prefix, [&c, doc](std::optional<std::string> path) {
    if (!path) return;
    writeAndReport(c, {aseAt(c.io, *path, doc)}, prefix, [](const WriteOutcome&) { return std::string(); });
  });
}

// ---- variants and GIF ------------------------------------------------------------------

void exportVariants(ExportCommands& c) {
  constexpr const char* prefix = "Failed to export variants:";
  // Names and pixels are worked out before a folder is asked for, so a name collision is reported
  // without the user choosing one in vain. With no collision and no files, the command ends
  // silently.
  VariantPixels pixels = exportVariantPixels(c.state.sliceActions(), c.baseName());
  if (pixels.names.collision)
    return c.notice(c.text("notice.variantExportCollision", {*pixels.names.collision}), true);
  if (pixels.files.empty()) return;
  auto shared = std::make_shared<std::vector<ExportPixels>>(std::move(pixels.files));
  openFolder(c.io, prefix, [&c, shared](std::optional<std::string> folder) {
    if (!folder) return;
    std::vector<AsideFile> files;
    // Each pointer handed to pngAt aims at one item's rgba but shares ownership of the whole
    // vector, so the pixels are not copied and live until the last file lets go. The vector must
    // not grow or shrink after this, or those pointers would be left aiming at moved elements.
    for (const ExportPixels& p : *shared)
      files.push_back(pngAt(c.io, folderJoin(*folder, p.filename), std::shared_ptr<const Pixels>(shared, &p.rgba),
                            p.width, p.height));
    writeAndReport(c, std::move(files), prefix, [&c](const WriteOutcome& o) {
      return c.text("notice.variantExported", {std::to_string(o.written)});
    });
  });
}

void startGifExport(ExportCommands& c) {
  SharedDoc doc = exportDocOf(c);
  // The direct path and both export buttons go through this function and differ only in
  // bakeCycles, so whichever is taken saves the same document.
  auto plain = [&c, doc](bool bake) {
    GifOptions options;
    options.bakeCycles = bake;
    saveGif(c, doc, options, "untitled.gif", [](const std::string&) { return std::string(); });
  };
  const std::optional<ColorCycleBake> bake = bakeColorCycles(*doc);
  // No bake result means there is nothing to ask about, and the save dialog follows at once.
  if (!bake) return plain(false);
  const GifCyclePrompt asked = gifCyclePrompt(*bake, c.text);
  PromptContent prompt;
  prompt.title = c.text("dialog.gifCycle.title", {});
  prompt.body = asked.body;
  prompt.list = asked.notes;
  prompt.footerLayout = ScrimDialog::FooterLayout::Stack;
  // Baking is a choice only when the prompt's rules offer it; exporting plain and cancelling are
  // there either way. Cancel has no callback, so no save dialog follows it.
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
  // The document is captured here, before `props` is moved into the dialog below, so the export
  // uses the same one the dialog made its plan from. The form and plan are references, and what
  // the later callbacks need of them is copied.
  props.onExport = [&c, doc = props.doc](const SequenceForm& form, const SequencePlan& plan) {
    if (plan.empty()) return;
    // A GIF is one file and goes through a save dialog with the plan's frames and scale. Any other
    // format value asks for a folder and writes the plan's pngNames into it.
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
      writeAndReport(c, sequenceFiles(c.io, *folder, doc, plan.pngNames, scale), prefix, [&c](const WriteOutcome& o) {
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
            // Worked out from the same document and scale as the sheet, so the success notice can
            // name the slices left out: skipped slices "a" and "b" appear as "a, b". With none
            // skipped, the shorter notice is used.
            const std::vector<std::string> skipped = sheetSlices(*doc, options.scale).skipped;
            writeAndReport(c, spriteSheetFiles(c.io, *path, doc, options, writeJson), prefix,
                           [&c, imageName, skipped](const WriteOutcome&) {
              if (skipped.empty()) return c.text("notice.spriteSheetExported", {imageName});
              return c.text("notice.spriteSheetExportedSkipped", {imageName, joinedNames(skipped, ", ")});
            }, "notice.spriteSheetExportFailed");
          });
}

void openSpriteSheetExport(ExportCommands& c, const std::optional<std::string>& clipId) {
  SpriteSheetDialogProps props;
  std::string suggest = c.baseName() + ".png";
  if (clipId) {
    const Document& root = c.state.rootDoc();
    ClipP clip = findClip(root, *clipId);
    // A part's view is taken from the root document with its variant applied. An id that finds no
    // clip, or a clip that gives no view, ends the command before a dialog opens.
    std::optional<Document> view = clip ? clipView(documentWithVariant(root), *clipId) : std::nullopt;
    if (!view) return;
    props.doc = std::make_shared<const Document>(std::move(*view));
    // A view exists only if the clip was found, so `clip` needs no further check here.
    suggest = clip->name + ".png";
  } else {
    props.doc = exportDocOf(c);
  }
  // `suggest` and the document are fixed when the dialog opens, so the sheet keeps the name and
  // content it was opened for even if another tab becomes active.
  props.onExport = [&c, doc = props.doc, suggest](const SpriteSheetOptions& options, bool writeJson) {
    exportSpriteSheet(c, doc, options, writeJson, suggest);
  };
  openSpriteSheetDialog(c.window, c.text, std::move(props));
}

// ---- recipes -----------------------------------------------------------------------------

void runRecipe(ExportCommands& c, const ExportRecipe& recipe, bool save) {
  // Keeping the recipe does not depend on the export working: it is done before anything is
  // planned or written.
  if (save) keepRecipe(c.state, recipe);
  // Recorded before planning, so a recipe that then stops on a collision or has nothing to write
  // is still the one repeatExport runs next for this tab.
  c.lastRecipes.insert_or_assign(c.tabId(), recipe);
  const Document doc = c.state.exportDoc();
  ExportPlan plan = planRecipe(doc, recipe, {c.baseName(), std::string(kAppVersion)});
  // Both checks come before any folder dialog. A collision is reported first, and an empty plan is
  // an error too, not a silent success.
  if (plan.collision) return c.notice(c.text("notice.recipeCollision", {*plan.collision}), true);
  if (plan.entries.empty()) return c.notice(c.text("notice.recipeNothing", {}), true);
  constexpr const char* prefix = "Failed to export recipe:";
  auto entries = std::make_shared<std::vector<ExportEntry>>(std::move(plan.entries));
  // Called with one of two destinations: the document's own path and an empty root, or no path and
  // the chosen folder. The entries are shared because this function is copied into the folder
  // callback, and the recipe's name is copied because `recipe` is only a reference.
  auto write = [&c, entries, name = recipe.name](const std::optional<std::string>& docPath, const std::string& root) {
    writeAndReport(c, recipeFiles(c.io, *entries, docPath, root), prefix, [&c, name](const WriteOutcome& o) {
      return c.text("notice.recipeExported", {name, std::to_string(o.written)});
    }, "notice.recipeFailed");
  };
  // A document that has a file needs no dialog; its path decides where the recipe's files go. An
  // untitled one asks for a folder, and writes nothing if none is chosen.
  if (const std::optional<std::string> path = c.filePath()) return write(path, {});
  openFolder(c.io, prefix, [write](std::optional<std::string> root) {
    if (root) write(std::nullopt, *root);
  });
}

void deleteRecipe(ExportCommands& c, const std::string& name) {
  dropRecipe(c.state, name);
  const auto last = c.lastRecipes.find(c.tabId());
  // The map holds copies, so dropping the recipe from the document would not stop repeatExport
  // from running it. The tab's entry is forgotten only if it bears the deleted name; a different
  // last recipe stays.
  if (last != c.lastRecipes.end() && last->second.name == name) c.lastRecipes.erase(last);
}

// True as soon as runRecipe has recorded a recipe for the active tab, even if that run wrote
// nothing.
bool ranRecipe(const ExportCommands& c) { return c.lastRecipes.contains(c.tabId()); }

void repeatExport(ExportCommands& c) {
  const auto last = c.lastRecipes.find(c.tabId());
  if (last != c.lastRecipes.end()) {
    // Copied because runRecipe assigns to this same map entry, and a reference would have it
    // assign the recipe to itself. Passing false for `save` means a repeat does not keep the
    // recipe again.
    const ExportRecipe recipe = last->second;
    return runRecipe(c, recipe, false);
  }
  const auto& recipes = c.state.rootDoc().exports;
  // `exports` may be unset or set but empty, and front() needs at least one recipe, so both are
  // checked. Running the first one also makes it the tab's last recipe, which the next repeat then
  // finds above.
  if (recipes && !recipes->empty()) return runRecipe(c, recipes->front(), false);
  c.notice(c.text("notice.recipeNone", {}), true);
}

void openRecipeExport(ExportCommands& c) {
  RecipeDialogProps props;
  props.doc = exportDocOf(c);
  props.baseName = c.baseName();
  // The same condition by which runRecipe decides whether to ask for a folder, so the dialog can
  // reflect it.
  props.saved = c.filePath().has_value();
  props.onRun = [&c](const ExportRecipe& recipe, bool save) { runRecipe(c, recipe, save); };
  props.onDelete = [&c](const std::string& name) { deleteRecipe(c, name); };
  openRecipeDialog(c.window, c.text, std::move(props));
}

// ---- autotile ------------------------------------------------------------------------------

void exportAutotile(ExportCommands& c, SharedDoc doc, AutotileOptions options, const std::string& dest) {
  // `options` is this function's own copy, so stamping the version leaves the dialog's options
  // alone. It is done before the branch, so the sheet in a tab and the sheet in a file both carry
  // it.
  options.appVersion = std::string(kAppVersion);
  // This destination writes no file: the sheet is rendered right here, before the function
  // returns, and opened with the document's palette, which must be present. A rendering error is
  // shown translated if a translator is set and as it stands otherwise. The tab opens only if an
  // editor could be made.
  if (dest == "tab") {
    AutotileSheetResult rendered = renderAutotileSheet(*doc, options);
    if (!rendered.sheet) return c.notice(c.translateAutotileError ? c.translateAutotileError(rendered.error) : rendered.error, true);
    const AutotileSheet& sheet = *rendered.sheet;
    if (auto editor = editorFromIndexedImage(sheet.indices, sheet.width, sheet.height, *doc->palette))
      c.openTab(std::move(editor));
    return;
  }
  constexpr const char* prefix = "Failed to export autotile sheet:";
  // Read before the dialog opens, so the suggested name and the title passed to autotileFiles
  // agree even if the active tab changes: "hero" suggests "hero-autotile.png".
  const std::string title = c.baseName();
  saveOne(c.io, dialog_filters::png(), title + "-autotile.png", prefix,
          [&c, doc, options, dest, title](std::optional<std::string> path) mutable {
            if (!path) return;
            AutotileFiles made = autotileFiles(c.io, *path, doc, options, dest, title);
            writeAndReport(c, std::move(made.files), prefix,
                           [&c, imageName = made.imageName, described = made.described, dest](const WriteOutcome&) {
              // "file" reports the image alone; any other destination that reaches this point also
              // names what autotileFiles described.
              if (dest == "file") return c.text("notice.autotileExported", {imageName});
              return c.text("notice.autotileExportedGodot", {imageName, described});
            });
          });
}

void openAutotileExport(ExportCommands& c) {
  AutotileDialogProps props;
  props.doc = exportDocOf(c);
  // The frame is the one active as the dialog opens; later changes of frame do not reach the
  // dialog.
  props.frameId = c.state.activeFrameId();
  props.translateError = c.translateAutotileError;
  props.onConfirm = [&c, doc = props.doc](const AutotileOptions& options, const std::string& dest) {
    exportAutotile(c, doc, options, dest);
  };
  openAutotileDialog(c.window, c.text, std::move(props));
}

void openAutotileTemplate(ExportCommands& c) {
  AutotileTemplateProps props;
  // Nothing is saved or asked for: the template made for the chosen tile value goes straight into
  // a new tab.
  props.onCreate = [&c](int tile) { c.openTab(editorFromDocument(autotileTemplateDocument(tile))); };
  openAutotileTemplateDialog(c.window, c.text, std::move(props));
}

// ---- slices ---------------------------------------------------------------------------------

void exportSlices(ExportCommands& c, int scale) {
  constexpr const char* prefix = "Failed to export slices:";
  SharedDoc doc = exportDocOf(c);
  // Planned before the folder is asked for, so a collision or a lack of slices is reported at
  // once. The plan is shared because it is needed twice more: to make the files, and after the
  // write to name the skipped slices.
  auto plan = std::make_shared<const SlicePngPlan>(planSlicePngs(*doc));
  if (plan->collision) return c.notice(c.text("notice.sliceExportCollision", {*plan->collision}), true);
  if (plan->items.empty()) return c.notice(c.text("slice.noExportTargets", {}), true);
  // The active frame is captured now, so switching frames while the folder dialog is open does not
  // change which one is exported.
  openFolder(c.io, prefix, [&c, doc, plan, scale, frame = c.state.activeFrameId()](std::optional<std::string> folder) {
    if (!folder) return;
    writeAndReport(c, sliceFiles(c.io, *folder, doc, *plan, frame, scale), prefix, [&c, plan](const WriteOutcome& o) {
      const std::string count = std::to_string(o.written);
      if (plan->skipped.empty()) return c.text("notice.sliceExported", {count});
      return c.text("notice.sliceExportSkipped", {count, joinedNames(plan->skipped, ", ")});
    }, "notice.sliceExportFailed");
  });
}

void exportOneSlice(ExportCommands& c, const std::string& sliceId) {
  constexpr const char* prefix = "Failed to export slice:";
  // Rendered at the kept scale before the save dialog opens, because the result also supplies the
  // suggested file name. No pixels means there is nothing to save, and the off-canvas notice is
  // shown instead.
  std::optional<ExportPixels> pixels = exportOneSlicePixels(c.state.sliceActions(), sliceId, c.sliceScale);
  if (!pixels) return c.notice(c.text("slice.offCanvas", {}), true);
  auto shared = std::make_shared<const ExportPixels>(std::move(*pixels));
  saveOne(c.io, dialog_filters::png(), shared->filename, prefix, [&c, shared](std::optional<std::string> path) {
    if (!path) return;
    // The pointer aims at the rgba inside `shared` and shares its ownership, so the pixels outlive
    // this callback without being copied.
    writeAndReport(c, {pngAt(c.io, *path, std::shared_ptr<const Pixels>(shared, &shared->rgba), shared->width, shared->height)},
                   prefix,
                   [&c](const WriteOutcome& o) { return c.text("notice.sliceExported", {std::to_string(o.written)}); },
                   "notice.sliceExportFailed");
  });
}

void openSliceExport(ExportCommands& c) {
  SliceExportProps props;
  props.doc = exportDocOf(c);
  props.scale = c.sliceScale;
  // Written back as soon as the prompt reports it, so it also becomes the scale exportOneSlice
  // uses, even if no export follows from the prompt.
  props.onScale = [&c](int scale) { c.sliceScale = scale; };
  props.onExport = [&c](int scale) { exportSlices(c, scale); };
  openSliceExportPrompt(c.window, c.text, std::move(props));
}

}  // namespace dad
