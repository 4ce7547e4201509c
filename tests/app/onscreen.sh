#!/usr/bin/env bash
# Runs a test program on a virtual X server of the given size under a window
# manager (openbox), so that its windows get frames and title bars as on an
# engineer's desktop.
#   onscreen.sh WIDTHxHEIGHT program [arguments...]
set -u
SIZE="$1"
shift
unset QT_QPA_PLATFORM
export KX_WINDOW_FRAMES=1
export XDG_DATA_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
xvfb-run -a -s "-screen 0 ${SIZE}x24" bash -c '
  openbox --sm-disable >"$XDG_DATA_HOME/openbox.log" 2>&1 & wm=$!
  # The window manager is up once it names itself on the root window.
  up=no
  for i in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { up=yes; break; }
    sleep 0.1
  done
  [ $up = yes ] || echo "onscreen: the window manager did not name itself within 30 s" >&2
  "$@"; rc=$?
  if [ $rc -ne 0 ]; then
    # A window never framed may be the window manager'"'"'s fault: say whether it
    # was still running, and what it printed.
    kill -0 $wm 2>/dev/null && echo "onscreen: the window manager was running at the end" >&2 \
      || echo "onscreen: the window manager had ended" >&2
    sed "s/^/openbox: /" "$XDG_DATA_HOME/openbox.log" >&2
  fi
  kill $wm 2>/dev/null; wait $wm 2>/dev/null
  exit $rc
' onscreen "$@"
