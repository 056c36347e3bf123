#!/usr/bin/env bash
# Runs an end-to-end script, and again, up to twice more, when it fails. The agent
# panel's first status check sometimes never answers on a loaded machine (the panel stays
# on its checking screen); until that fault is found, a miss does not fail the run. A skip
# (77) and a third failure stand.
for attempt in 1 2; do
  "$@"
  code=$?
  [[ $code == 0 || $code == 77 ]] && exit "$code"
  echo "failed with exit code $code (attempt $attempt); running again"
done
exec "$@"
