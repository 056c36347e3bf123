#pragma once
// The revision at which an agent first touched each editor: the document host's save
// guard compares it with the tab's last save. Written once per editor and never
// updated; an entry goes when its editor's tab closes.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "editor/core/model/editor.h"

namespace dad {

struct AgentTouchRevisions {
  std::unordered_map<const Editor*, std::int64_t> byEditor;
};

// Keeps the first revision: later calls change nothing.
void noteAgentTouch(AgentTouchRevisions& touches, const Editor& editor);
// Nothing when no agent touched the editor.
std::optional<std::int64_t> agentTouchRevision(const AgentTouchRevisions& touches, const Editor& editor);
// The editor is gone: a new one at the same address must not inherit its entry.
void forgetAgentTouch(AgentTouchRevisions& touches, const Editor* editor);

}  // namespace dad
