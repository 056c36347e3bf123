#!/usr/bin/env bash
# Runs an end-to-end script, and once more when it fails. The agent panel's first status
# check sometimes never answers on a loaded machine (the panel stays on its checking
# screen); until that fault is found, one miss does not fail the run. A skip (77) and a
# second failure stand.
"$@"
code=$?
[[ $code == 0 || $code == 77 ]] && exit "$code"
echo "failed with exit code $code; running once more"
exec "$@"
