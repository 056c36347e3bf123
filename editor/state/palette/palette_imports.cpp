/*
 * Turns palettes from outside into one outcome shape. A file's text is parsed at once, while typed
 * catalogue input becomes a slug, then a fetch, and its reply is parsed in the callback. Both
 * paths end in the same two helpers, one for failures and one for parsed palettes, so a caller
 * needs to test only whether the palette is set.
 */
#include "editor/state/palette/palette_imports.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "editor/core/command_reply.h"
#include "editor/formats/palette/palette_files.h"

namespace dad {
namespace {

PaletteImportOutcome failed(PaletteText error, std::string message = {}) {
  return {std::nullopt, std::move(error), std::move(message)};
}

PaletteImportOutcome imported(PaletteFileResult parsed, std::string fallbackTitle) {
  std::string title = parsed.title ? *parsed.title : std::move(fallbackTitle);
  return {PaletteImport{std::move(parsed.colors), std::move(parsed.names), std::move(title)}, {}, {}};
}

}  // namespace

PaletteImportOutcome paletteFromFile(std::string_view path, std::string_view text) {
  const std::size_t slash = path.find_last_of('/');
  const std::string fileName(slash == std::string_view::npos ? path : path.substr(slash + 1));
  PaletteFileResult parsed = parsePaletteFile(fileName, text);
  if (!parsed.ok) return failed({}, parsed.error);
  return imported(std::move(parsed), fileName);
}

void paletteFromLospec(std::string_view input, const LospecFetch& fetch,
                       std::function<void(PaletteImportOutcome)> done) {
  const std::optional<std::string> slug = parseLospecSlug(input);
  if (!slug) return done(failed({"palette.lospecBadUrl", {}}));
  if (!fetch) return done(failed({"palette.lospecFetchFailed", {"no connection to the catalogue"}}));
  // The reply may arrive after this function has returned, so the callback owns the slug and
  // `done`; `input` is only a view and must not be captured.
  fetch(*slug, [slug = *slug, done = std::move(done)](CommandReply reply) {
    if (!reply.ok) {
      if (reply.error.find("not_found") != std::string::npos) return done(failed({"palette.lospecNotFound", {slug}}));
      return done(failed({"palette.lospecFetchFailed", {reply.error}}));
    }
    if (!reply.value.is_string()) return done(failed({"palette.lospecFetchFailed", {"the reply is no text"}}));
    PaletteFileResult parsed = parseLospecPalette(reply.value.get<std::string>());
    if (!parsed.ok) return done(failed({"palette.lospecFetchFailed", {parsed.error}}));
    done(imported(std::move(parsed), slug));
  });
}

LospecFetch lospecFetchThrough(const HostServices& host) {
  // An empty function is how paletteFromLospec learns there is no connection; it tests for that
  // before calling.
  if (!host.invokeLater) return {};
  return [invoke = host.invokeLater](const std::string& slug, std::function<void(CommandReply)> done) {
    invoke("fetch_lospec_palette", Json{{"slug", slug}}, std::move(done));
  };
}

PaletteText imageStatsText(const std::string& name, std::size_t distinct, int count) {
  // With a count of 32, a picture of 32 distinct colours gets the plain text and one of 33 gets
  // the reduced text.
  if (distinct <= static_cast<std::size_t>(count)) return {"palette.extractStatsAll", {name, std::to_string(distinct)}};
  return {"palette.extractStatsQuantized", {name, std::to_string(distinct), std::to_string(count)}};
}

}  // namespace dad
