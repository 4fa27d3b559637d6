#!/usr/bin/env bash
# Installs what is needed, builds, packs the sample content, starts the local
# game and patch server, and opens the game against it. Without a display it
# plays a scripted demo headless and writes its screenshots to a folder.
#   bash scripts/run.sh             the game (window, or the demo without a display)
#   bash scripts/run.sh --demo      the scripted demo even with a display
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

bin=build/release/bin
content=build/release/content
data=${LANTERN_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/lantern-local}
mkdir -p "$data"
game_port=${LANTERN_GAME_PORT:-3200}
patch_port=${LANTERN_PATCH_PORT:-3201}

server_pid=""
cleanup() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT INT TERM

if [ -x "$bin/lantern-server" ]; then
  "$bin/lantern-server" --host 127.0.0.1 --port "$game_port" --patch-port "$patch_port" \
    --db "$data/server.db" --content "$content/sheets" --patch-dir "$content/patch" \
    >"$data/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    grep -q "listening" "$data/server.log" 2>/dev/null && break
    sleep 0.1
  done
  echo "lantern-server running on 127.0.0.1:$game_port (patch $patch_port), log $data/server.log"
fi

args=(--data-dir "$data/client" --content "$root/$content"
      --server "http://127.0.0.1:$game_port/" --patch-server "http://127.0.0.1:$patch_port/")
if [ "${1:-}" != "--demo" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  "$bin/lantern" "${args[@]}"
else
  shots="$root/out/demo-screenshots"
  mkdir -p "$shots"
  sed "s#@SHOTS@#$shots#g" scripts/demo.script >"$data/demo.script"
  # The demo plays a new player: a fresh device folder each time.
  demo_dev=$(mktemp -d "$data/demo-device-XXXXXX")
  echo "No display: playing the scripted demo headless; screenshots go to $shots"
  "$bin/lantern" --headless --data-dir "$demo_dev" --content "$root/$content" \
    --server "http://127.0.0.1:$game_port/" --patch-server "http://127.0.0.1:$patch_port/" \
    --script "$data/demo.script"
  echo "Demo finished. Screenshots:"
  ls -1 "$shots"
fi
