#pragma once
// Palettes brought in from outside the document: a `.hex` or `.gpl` file, the online
// catalogue's palette for what the user typed, and the colours of a picture. Each
// answers the colours to import and the title to name them by, or the message the
// panel shows; nothing here changes the document.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/native_command.h"
#include "editor/formats/import/import_palette.h"
#include "editor/host/host_services.h"

namespace dad {

// A string-table entry with its arguments, looked up by the view.
struct PaletteText {
  std::string key;
  std::vector<std::string> args;
  friend bool operator==(const PaletteText&, const PaletteText&) = default;
};

struct PaletteImport {
  std::vector<std::string> colors;
  std::vector<std::optional<std::string>> names;
  std::string title;
};

struct PaletteImportOutcome {
  std::optional<PaletteImport> palette;
  // When there is no palette: a table entry, or (empty key) the parser's own words.
  PaletteText error;
  std::string message;
};

// The file's own title, else its name after the last "/".
PaletteImportOutcome paletteFromFile(std::string_view path, std::string_view text);

// Gets the catalogue's reply for a slug: the body text, or the failure's message.
using LospecFetch = std::function<void(const std::string& slug, std::function<void(CommandReply)> done)>;

// The host command `fetch_lospec_palette`, answered on the editor's thread; none outside
// the desktop shell, where the editor has no way to the catalogue of its own.
LospecFetch lospecFetchThrough(const HostServices& host);

// Takes the slug out of the input, fetches and parses it; `done` runs once, perhaps
// before this returns.
void paletteFromLospec(std::string_view input, const LospecFetch& fetch,
                       std::function<void(PaletteImportOutcome)> done);

// The line above the image dialog's colours: every distinct colour, or the reduction.
PaletteText imageStatsText(const std::string& name, std::size_t distinct, int count);

}  // namespace dad
