#!/usr/bin/env bash
# The user's values survive a restart, end to end on a virtual display: a damaged
# local-storage file gives the defaults and is kept aside, a change is written at once,
# and the next start reads it back.
# settings_kept.sh <program>
program=$1
source "$(dirname "$0")/xvfb_session.sh"
export XDG_DATA_HOME="$session/data"
store="$XDG_DATA_HOME/com.zudel.dadoderov/local-storage.json"
mkdir -p "$(dirname "$store")"
printf '{"broken' >"$store"

# The pen's size, as the store holds it now.
penSize() {
  python3 -c 'import json,sys; print(json.loads(json.load(open(sys.argv[1]))["dadoderov:brushes"])["pen"]["size"])' "$store"
}

# Starts the program, grows the pen by one with its key, and waits for the file to say so.
growPen() {
  local want=$1
  startProgram
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" plus
  for _ in $(seq 1 100); do [[ "$(penSize 2>/dev/null)" == "$want" ]] && break; sleep 0.1; done
  [[ "$(penSize 2>/dev/null)" == "$want" ]] || { echo "pen size not $want"; cat "$store"; cat "$session/program.log"; exit 1; }
  stopProgram
}

growPen 2
[[ "$(cat "$store.damaged")" == '{"broken' ]] || { echo "the damaged file was not kept"; exit 1; }
growPen 3
echo "kept: pen size $(penSize) after two starts"
