/*
 * Decides what the update dialog shows for a phase, and turns release notes into blocks and plain
 * text. updateView copies the row of the phase's stage from a constant table, then adds the
 * version, notes flag or percentage that the stage calls for. releaseNotesBlocks splits the notes
 * into lines, groups them under headings, picks one language's section and folds it into
 * paragraphs and lists. notesText joins such blocks into a single string.
 */
#include "editor/state/window/update_dialog_rules.h"

#include <cmath>
#include <map>

#include "editor/core/values/js_value.h"

namespace dad {
namespace {

struct StageRow {
  UpdateStage stage;
  const char* body;
  bool warning;
  std::vector<UpdateButton> buttons;
};

const StageRow kStages[] = {
    {UpdateStage::Checking, "update.checking", false, {}},
    {UpdateStage::UpToDate, "update.upToDate", false, {UpdateButton::Close}},
    {UpdateStage::Unreachable, "update.unreachable", true, {UpdateButton::Close}},
    {UpdateStage::NoService, "update.noService", true, {UpdateButton::Close}},
    {UpdateStage::Available, "update.available", false, {UpdateButton::Later, UpdateButton::Install}},
    {UpdateStage::Downloading, "update.downloading", false, {}},
    {UpdateStage::Ready, "update.readyToRestart", false, {UpdateButton::Restart}},
    {UpdateStage::Failed, "update.failed", true, {UpdateButton::Close}},
};

// The views point into `text`, which must outlive them. There is at least one line even for empty
// text, and "a\n" gives "a" and an empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t end = text.find('\n');
    // On the last line `end` is npos, and substr then takes all that remains.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

std::size_t leadingSpaces(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i;
}

// "# Title" to "###### Title": the title, trailing spaces trimmed.
std::optional<std::string_view> headingTitle(std::string_view line) {
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  // One to six hashes must be followed by a space, so "#Title" is ordinary text while "# " is a
  // heading with an empty title.
  if (hashes < 1 || hashes > 6 || hashes >= line.size() || line[hashes] != ' ') return std::nullopt;
  std::string_view title = line.substr(hashes + 1);
  while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) title.remove_suffix(1);
  return title;
}

// "- item" or "* item" after optional spaces: the item.
std::optional<std::string_view> listItem(std::string_view line) {
  const std::size_t at = leadingSpaces(line);
  // The length test comes first, so that reading the character after the marker stays within the
  // line.
  if (at + 1 >= line.size() || (line[at] != '-' && line[at] != '*') || line[at + 1] != ' ') return std::nullopt;
  return line.substr(at + 2);
}

bool isSeparator(std::string_view trimmed) {
  return trimmed.size() >= 3 && trimmed.find_first_not_of('-') == std::string_view::npos;
}

}  // namespace

UpdateView updateView(const UpdatePhase& phase) {
  UpdateView view;
  // A stage without a row would leave the view at its defaults.
  for (const StageRow& row : kStages) {
    if (row.stage != phase.stage) continue;
    view.bodyKey = row.body;
    view.warning = row.warning;
    view.buttons = row.buttons;
  }
  if (phase.stage == UpdateStage::Available) {
    view.bodyArgs = {phase.version};
    view.showNotes = !notesBlank(phase.notes);
  }
  if (phase.stage == UpdateStage::Downloading) view.percent = phase.percent;
  return view;
}

std::string_view updateButtonKey(UpdateButton button) {
  switch (button) {
    case UpdateButton::Close: return "update.close";
    case UpdateButton::Later: return "update.later";
    case UpdateButton::Install: return "update.install";
    case UpdateButton::Restart: return "update.restart";
  }
  // Reached only by a value outside the enumeration.
  return "update.close";
}

std::optional<int> downloadPercent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return std::nullopt;
  // Converting before multiplying keeps a large byte count from overflowing 64 bits. One of 8
  // bytes is 12.5, which rounds up to 13.
  const double exact = static_cast<double>(received) * 100.0 / static_cast<double>(total);
  return static_cast<int>(std::floor(exact + 0.5));
}

bool notesBlank(std::string_view notes) { return jsTrim(notes).empty(); }

std::string notesText(const std::vector<NotesBlock>& blocks) {
  std::string text;
  // Tabs become spaces and other control characters are dropped, line breaks included. The
  // unsigned cast keeps bytes from 0x80 up, so UTF-8 text survives.
  auto add = [&text](std::string_view line) {
    for (char c : line)
      if (c == '\t')
        text += ' ';
      else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
        text += c;
  };
  for (const NotesBlock& block : blocks) {
    if (!text.empty()) text += "\n\n";
    if (!block.list) {
      add(block.text);
      continue;
    }
    for (std::size_t i = 0; i < block.items.size(); ++i) {
      text += i ? "\n• " : "• ";
      add(block.items[i]);
    }
  }
  return text;
}

std::vector<NotesBlock> releaseNotesBlocks(std::string_view notes, bool japanese) {
  const std::vector<std::string_view> lines = splitLines(notes);
  // Each section's lines by title; a later heading of the same title starts it afresh.
  std::map<std::string, std::vector<std::string_view>, std::less<>> sections;
  std::vector<std::string_view>* current = nullptr;
  for (std::string_view line : lines) {
    if (const auto title = headingTitle(line)) {
      // The pointer stays valid as sections are added, because a map does not move its elements.
      // Lines before the first heading belong to no section.
      current = &sections[std::string(*title)];
      current->clear();
    } else if (current) {
      current->push_back(line);
    }
  }
  const char* own = japanese ? "日本語" : "English";
  const char* other = japanese ? "English" : "日本語";
  // The wanted language comes first, then the other one; with neither heading, all the lines are
  // used, headings included as plain text.
  const std::vector<std::string_view>* chosen = &lines;
  if (auto it = sections.find(own); it != sections.end()) {
    chosen = &it->second;
  } else if (auto alt = sections.find(other); alt != sections.end()) {
    chosen = &alt->second;
  }
  std::vector<NotesBlock> blocks;
  bool inList = false;
  for (std::string_view line : *chosen) {
    if (const auto item = listItem(line)) {
      // Consecutive items share one block; the first after any other line opens a new one.
      if (!inList) blocks.push_back({true, {}, {}});
      inList = true;
      blocks.back().items.push_back(jsTrim(*item));
      continue;
    }
    // This runs before blank lines are skipped, so a blank line between two items splits them into
    // separate lists.
    inList = false;
    const std::string trimmed = jsTrim(line);
    if (trimmed.empty() || isSeparator(trimmed)) continue;
    blocks.push_back({false, trimmed, {}});
  }
  return blocks;
}

}  // namespace dad
