#!/bin/sh
# The include arrows between the rooms of editor/state: each "room -> room" pair with how
# many includes make it, then the pairs that run both ways, then the counts. Reads the
# working tree, or the commit named (scripts/room_includes.sh main).
set -eu
cd "$(dirname "$0")/.."
pairs=$(git grep -o -e '^#include "editor/state/[a-z_]*/' ${1:-} -- 'editor/state/*/*.h' 'editor/state/*/*.cpp' |
  sed "s|^${1:+$1:}||" |
  sed -n 's|^editor/state/\([a-z_]*\)/[^:]*:#include "editor/state/\([a-z_]*\)/$|\1 \2|p' |
  awk '$1 != $2' | sort | uniq -c)
echo "$pairs" | awk 'NF { printf "%-10s -> %-10s %3d\n", $2, $3, $1 }'
echo "$pairs" | awk 'NF { seen[$2" "$3] = 1; n++ }
  END {
    for (p in seen) { split(p, r, " "); if (r[1] < r[2] && seen[r[2]" "r[1]]) { m++; print "mutual: " r[1] " <-> " r[2] } }
    printf "room-to-room pairs: %d, mutual pairs: %d\n", n, m + 0 }'
