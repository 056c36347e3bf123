/*
 * Entries are keyed by the editor's address, which is only compared and never followed.
 */
#include "editor/state/agent_touch.h"

namespace dad {

void noteAgentTouch(AgentTouchRevisions& touches, const Editor& editor) {
  // try_emplace leaves an existing entry alone: noted at revision 5 and again at 9, it still holds
  // 5.
  touches.byEditor.try_emplace(&editor, editor.revision());
}

std::optional<std::int64_t> agentTouchRevision(const AgentTouchRevisions& touches, const Editor& editor) {
  const auto it = touches.byEditor.find(&editor);
  if (it == touches.byEditor.end()) return std::nullopt;
  return it->second;
}

void forgetAgentTouch(AgentTouchRevisions& touches, const Editor* editor) { touches.byEditor.erase(editor); }

}  // namespace dad
