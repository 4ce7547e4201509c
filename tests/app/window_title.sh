#!/usr/bin/env bash
# Starts the studio on a virtual X server and waits for its main window.
set -u
STUDIO="$1"
export -n QT_QPA_PLATFORM
unset QT_QPA_PLATFORM
export XDG_DATA_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  "$0" & pid=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Kestrix Design Studio\""; then
      kill $pid; wait $pid 2>/dev/null; echo "window found"; exit 0
    fi
    sleep 0.2
  done
  kill $pid 2>/dev/null; echo "no window titled Kestrix Design Studio"; exit 1
' "$STUDIO"
