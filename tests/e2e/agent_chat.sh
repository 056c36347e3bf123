#!/usr/bin/env bash
# A whole agent conversation with the real Claude Code or Codex, end to end on a virtual
# display and offline: the program is pointed at a stand-in model service on this
# machine, the agent panel is opened, a request is typed and sent with Enter, and the
# program's tool call reaches the editor through its MCP server. The drawn pixel is read
# back through the MCP server, a tool chip shows in the transcript, and one undo removes
# the edit. For Codex the tool list of every model request holds no shell, file, web,
# image or sub-agent tool: only the editor's, beside Codex's MCP resource readers.
# agent_chat.sh <program> <claude|codex> <folder of the npm programs>
program=$1
engine=$2
programs=$3
here=$(cd "$(dirname "$0")" && pwd)
[[ -x "$programs/$engine" ]] || { echo "$engine is not installed in $programs (npm ci --prefix tests/agent_proc)"; exit 77; }
source "$here/xvfb_session.sh"
source "$here/../cli/mcp_port.sh"

startAccessibilityBus
standin_pid=""
stopStandin() { [[ -n "$standin_pid" ]] && kill "$standin_pid" 2>/dev/null || true; }
trap 'stopStandin; endSession' EXIT

export STANDIN_TOOLS_LOG="$session/tools.log"
node "$here/model_standin.js" >"$session/standin.port" 2>"$session/standin.log" &
standin_pid=$!
for _ in $(seq 1 100); do [[ -s "$session/standin.port" ]] && break; sleep 0.05; done
port=$(head -1 "$session/standin.port")
[[ -n "$port" ]] || { echo "the stand-in model service did not start"; cat "$session/standin.log"; exit 1; }

mkdir -p "$HOME/.dadoderov"
if [[ "$engine" == claude ]]; then
  export ANTHROPIC_BASE_URL="http://127.0.0.1:$port"
  export ANTHROPIC_API_KEY="sk-standin"
  export CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC=1
  printf '{\n  "agent.cliPath": "%s",\n  "agent.enabled": true\n}\n' "$programs/claude" >"$HOME/.dadoderov/settings.json"
else
  export CODEX_HOME="$HOME/.codex"
  mkdir -p "$CODEX_HOME"
  cat >"$CODEX_HOME/config.toml" <<TOML
model = "standin"
model_provider = "standin"

[model_providers.standin]
name = "Stand-in"
base_url = "http://127.0.0.1:$port/v1"
env_key = "STANDIN_API_KEY"
wire_api = "responses"
TOML
  export STANDIN_API_KEY="sk-standin"
  printf 'sk-standin' | "$programs/codex" login --with-api-key >"$session/login.log" 2>&1 || true
  printf '{\n  "agent.codexPath": "%s",\n  "agent.enabled": true\n}\n' "$programs/codex" >"$HOME/.dadoderov/settings.json"
fi

# A window of a size that shows the whole agent panel without scrolling the side column.
stateDir="$HOME/.local/share/com.zudel.dadoderov"
mkdir -p "$stateDir"
printf '{"x": 0, "y": 0, "width": 1280, "height": 800, "maximized": false}\n' >"$stateDir/.window-state.json"
startProgram
xdotool windowfocus --sync "$window"

# The port the program's MCP server listens on (another program may hold 20514).
mcp_port=$(mcpPortOf "$program_pid") || { cat "$session/program.log"; exit 1; }

# The MCP server of the editor: a tool call answered as its text.
mcp() {
  local name=$1 args=$2
  curl -s --max-time 10 -H 'content-type: application/json' -H 'accept: application/json, text/event-stream' \
    -d "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"$name\",\"arguments\":$args}}" \
    http://127.0.0.1:$mcp_port/mcp
}
# The colour of the composite's pixel (1, 1).
pixel() {
  mcp quv_read_pixels '{"format":"hex"}' | python3 -c '
import json, sys
reply = json.load(sys.stdin)
text = "".join(b.get("text", "") for b in reply["result"]["content"] if b.get("type") == "text")
print(json.loads(text)["pixels"][1][1])'
}
before=$(pixel) || { echo "the MCP server did not answer"; cat "$session/program.log"; exit 1; }

/usr/bin/python3 - "$program_pid" "$engine" <<'PY' || { cat "$session/program.log" "$session/standin.log" "$session/tools.log" 2>/dev/null | cut -c1-2000; exit 1; }
import subprocess, sys, time
from atspi import BUTTONS, focus, program_root, walk, showing, named, until as wait, press

pid, engine = int(sys.argv[1]), sys.argv[2]

# Waits as the module's until does, and names what was showing when it gives up.
def until(check, what, seconds=60):
    try:
        return wait(check, what, seconds, 0.2)
    except AssertionError:
        texts = [n.get_name() for n in walk(root) if showing(n) and n.get_role_name() in ("label", "push button", "text")]
        raise AssertionError(f"{what}; showing: {texts[-40:]}")

def act(n):
    press(n, ("press", "click", "toggle", "setfocus"))

root = program_root(pid, 60)
chip = until(lambda: named(root, "AI Agent"), "no AI Agent tab in the dock")[0]
act(chip)
if engine == "codex":
    act(until(lambda: named(root, "Codex", BUTTONS), "no Codex in the engine picker")[0])
box = until(lambda: named(root, "Ask for an edit…", ("text", "paragraph", "entry")), "the panel never got ready", 90)[0]
focus(box)
time.sleep(0.3)
subprocess.run(["xdotool", "type", "--delay", "20", "Draw a red pixel at 1,1"], check=True)
subprocess.run(["xdotool", "key", "Return"], check=True)
until(lambda: named(root, "quv_apply_op"), "no quv_apply_op chip in the transcript", 120)
until(lambda: named(root, "Send", ("push button",)), "the turn never ended", 120)
print("the turn ended with a quv_apply_op chip")
PY

drawn=$(pixel)
[[ "$before" == transparent && "$drawn" == '#ff0000' ]] || { echo "no red pixel: $before -> $drawn"; cat "$session/program.log"; exit 1; }
# One undo step takes the agent's edit back.
mcp quv_undo '{}' >/dev/null
undone=$(pixel)
[[ "$undone" == "$before" ]] || { echo "one undo did not remove the edit: $undone (was $before)"; exit 1; }

if [[ "$engine" == codex ]]; then
  python3 - "$STANDIN_TOOLS_LOG" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
assert lines, "Codex never asked the model service"
for line in lines:
    # Codex's readers of MCP resources and its question to the user stay: no setting
    # of the pinned version removes them, and neither reaches outside the editor.
    kept = {"list_mcp_resources", "list_mcp_resource_templates", "read_mcp_resource", "message_user/request_user_input"}
    other = [t for t in line["tools"] if not t.split("/")[-1].startswith("quv_") and t not in kept]
    assert not other, f"tools beside the editor's: {other}"
print(len(lines), "model requests offered the editor's tools only")
PY
fi
echo "$engine drew through the editor: $drawn, undone to $undone"
