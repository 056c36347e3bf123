/*
 * Fills the English table for the agent panel, from the empty state through finding the agent's
 * program and logging in to choosing a model, writing a message and undoing the result. Fixed
 * sentences go in through text, sentences with numbered places through format with their argument
 * count, and the one built by code through fn. The size and count limits quoted here are plain
 * words in the texts, so they have to be changed together with the checks they describe.
 */
#include "editor/strings/string_table.h"

namespace dad::strings::en {

void addAgentStrings(TableBuilder& t) {
  t.text("agent.title", "AI Agent");
  t.text("agent.emptyDesc", "Ask for edits to the open artwork, in plain words.");
  t.text("agent.exampleDarken", "Darken the palette one step across all frames");
  t.text("agent.exampleLayers", "Split the layers by body part and tidy them up");
  t.text("agent.exampleExport", "Export every .quv in this folder to PNG");
  // The undo shortcut is written into the text here and in agent.captionUndo, so a change of
  // shortcut has to reach both.
  t.text("agent.promise",
         "It can only act inside this editor. Every change can be undone with ⌘Z.");
  t.text("agent.enginePick", "Choose an agent");
  t.text("agent.nocliTitle", "Claude Code not found");
  // Neighbouring literals are joined with nothing between them, so each piece but the last has to
  // end in its own space.
  t.text("agent.nocliDesc",
         "This panel drives the command-line (CLI) version of Claude Code, which runs in your "
         "terminal — separate from the Claude desktop app. Not installed yet? Use the command "
         "below (usage is covered by your Claude plan). Already installed? Try detecting again or "
         "set the path.");
  t.text("agent.codexNocliTitle", "Codex not found");
  t.text(
      "agent.codexNocliDesc",
      "This panel drives the command-line (CLI) version of Codex, which runs in your terminal — "
      "separate from the ChatGPT desktop app. Not installed yet? Use the command below (usage is "
      "covered by your ChatGPT plan). Already installed? Try detecting again or set the path.");
  // This and the next two entries tell apart three ways a path can fail: nothing there, a folder,
  // or a file that cannot run. All take the path as {1}, and each suggests a different remedy.
  t.format("agent.pathMissing", 1, "Nothing is at {1} — check the path, or detect again.");
  t.format("agent.pathFolder", 1, "{1} is a folder, not the program — set the path of the program file itself.");
  t.format("agent.pathNotProgram", 1,
           "{1} is not a program that can run — set the path of the program file, or make it executable.");
  t.format("agent.programTooMuchOutput", 1,
           "{1} wrote far more than a version or sign-in answer when asked, so it was stopped — "
           "check that it is the agent's program, or set the path of another.");
  t.text("agent.redetect", "Detect again");
  t.text("agent.setPath", "Set path…");
  t.text("agent.openInstall", "Open the install guide");
  t.text("agent.pathSave", "Save");
  t.text("agent.nologinTitle", "Log in once to use it");
  t.text("agent.nologinDesc",
         "Log in once in your terminal and the panel uses that account as-is. Dad Oderov never "
         "holds your keys.");
  t.text("agent.recheck", "Check again");
  t.text("agent.newConversation", "New conversation (pick an agent again)");
  t.text("agent.model", "Model");
  // Index 0 here is the argument a pattern would call {1}: passing Foo gives "Default (follow Foo
  // settings)".
  t.fn("agent.modelDefault", 1,
       [](Args a) { return std::string("Default (follow ") + argText(a, 0) + " settings)"; });
  t.text("agent.modelFable", "Fable 5 · most capable, for hard long-running tasks");
  t.text("agent.modelOpus", "Opus 5 · best for everyday complex tasks");
  t.text("agent.modelSonnet", "Sonnet 5 · balanced speed and capability");
  t.text("agent.modelHaiku", "Haiku 4.5 · fastest for quick work");
  t.text("agent.effort", "Reasoning");
  t.text("agent.inputPlaceholder", "Ask for an edit…");
  t.text("agent.inputRunning", "Input is locked while running");
  t.text("agent.attach", "Attach an image");
  t.text("agent.attachRemove", "Remove the attachment");
  t.text("agent.attachedImage", "Attached image");
  t.text("agent.attachLimit", "Up to 4 images can be attached");
  t.text("agent.showAll", "Show all");
  // The unit is part of the pattern, so the argument is a bare number: 12 gives "12 KB more".
  t.format("agent.moreText", 1, "{1} KB more — click to show all");
  // Says that the text was cut rather than refused: what fits is kept and the rest of the paste is
  // dropped.
  t.text("agent.messageTooLong", "A message holds at most 32 KB — the rest of the paste was left out");
  t.text("agent.attachNotFile", "Only files can be attached — this is a pipe, a device or a folder");
  t.text("agent.attachTooLarge", "Only images up to 5MB can be attached");
  t.text("agent.attachUnsupported", "PNG, JPEG, WebP and GIF can be attached");
  t.text("agent.send", "Send");
  t.text("agent.stop", "Stop");
  t.text("agent.captionUndo", "One ⌘Z undoes it");
  t.text("agent.captionProvenance", "Recorded in provenance as an agent edit");
}

}  // namespace dad::strings::en
