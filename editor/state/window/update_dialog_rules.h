#pragma once
// What the update dialog shows in each phase, which buttons it offers, the download's
// percentage, and the release notes: a small Markdown subset of which only the user's
// language's section is shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dad {

enum class UpdateStage { Checking, UpToDate, Unreachable, NoService, Available, Downloading, Ready, Failed };

struct UpdatePhase {
  UpdateStage stage = UpdateStage::Checking;
  std::string version;         // Available
  std::string notes;           // Available; may be empty
  std::optional<int> percent;  // Downloading, when the total is known
};

enum class UpdateButton { Close, Later, Install, Restart };

struct UpdateView {
  std::string bodyKey;
  std::vector<std::string> bodyArgs;
  bool warning = false;
  std::optional<int> percent;  // shown after the body, with "%"
  bool showNotes = false;      // the "What's new" label and the notes
  std::vector<UpdateButton> buttons;
};

UpdateView updateView(const UpdatePhase& phase);
std::string_view updateButtonKey(UpdateButton button);

// round(received x 100 / total) when the total is above 0, else none.
std::optional<int> downloadPercent(std::uint64_t received, std::uint64_t total);

struct NotesBlock {
  bool list = false;
  std::string text;                // a paragraph
  std::vector<std::string> items;  // a list
  bool operator==(const NotesBlock&) const = default;
};

// The blocks of the notes for a Japanese or an English reader: that language's section
// ("日本語" or "English"), else the other's, else the whole text.
std::vector<NotesBlock> releaseNotesBlocks(std::string_view notes, bool japanese);

// The blocks as the plain text the dialog shows: never markup, whatever the notes hold.
// Blocks are a blank line apart, list items one a line after a bullet, and control
// characters are left out (a tab becomes a space).
std::string notesText(const std::vector<NotesBlock>& blocks);

// True when the notes hold nothing but white space.
bool notesBlank(std::string_view notes);

}  // namespace dad
