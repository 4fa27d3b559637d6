#!/usr/bin/env bash
# Writes the README's pictures of the house and its panels (docs/*.png and
# docs/panels/*.png) anew from the game as it is built now.
#
#   bash scripts/readme_shots.sh                   builds the release preset, writes into docs/
#   bash scripts/readme_shots.sh --build DIR       uses an existing build (build/asan), no build step
#   bash scripts/readme_shots.sh --out DIR         writes the pictures under DIR instead of docs/
#   bash scripts/readme_shots.sh house wardrobe    only the named shot scripts
#
# It starts a lantern-server of its own on the test clock (free loopback
# ports, database in a temporary folder), plays a new player's sign-up with
# the headless client, marks the tutorial done, and keeps that player as the
# starting point. Each scripts/readme_shots/NAME.script then runs from a
# fresh copy of it: its "#admin ..." lines are admin commands run on the
# database first (@UDID@ is the player), then the client logs in to the house
# and plays the script's steps, whose screenshot steps write to @DOCS@.
# The pictures of the DemoShots test (docs/screenshots/) are not written here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=""
out="$root/docs"
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --out) mkdir -p "$2"; out=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n 2,17p "$0"; exit 0 ;;
    -*) echo "readme_shots: unknown option $1" >&2; exit 2 ;;
    *) only+=("$1"); shift ;;
  esac
done
if [ ${#only[@]} -eq 0 ]; then
  for f in scripts/readme_shots/*.script; do only+=("$(basename "$f" .script)"); done
fi
for name in "${only[@]}"; do
  [ -f "scripts/readme_shots/$name.script" ] || { echo "readme_shots: no scripts/readme_shots/$name.script" >&2; exit 2; }
done
if [ -z "$build" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)"
  build="$root/build/release"
fi
bin="$build/bin"
content="$build/content"
for f in "$bin/lantern" "$bin/lantern-server" "$content/sheets" "$content/patch"; do
  [ -e "$f" ] || { echo "readme_shots: $f is missing (build and pack first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lantern-readme-shots.XXXXXX")
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
cleanup() { stop_server; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

export LANTERN_SERVER_FAST_HASH=1
admin() { "$bin/lantern-server" admin --db "$work/state/server.db" "$@"; }

# Starts the server on the state folder's database; sets game_url and patch_url.
start_server() {
  : >"$work/server.log"
  "$bin/lantern-server" --host 127.0.0.1 --port 0 --patch-port 0 --test-clock --seed 7 \
    --db "$work/state/server.db" --content "$content/sheets" --patch-dir "$content/patch" \
    >"$work/server.log" 2>&1 &
  server_pid=$!
  local line=""
  for _ in $(seq 1 200); do
    line=$(grep -m1 "listening on" "$work/server.log" || true)
    [ -n "$line" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$line" ]; then
    echo "readme_shots: the server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
  # "lantern-server listening on 127.0.0.1:PORT (patch 127.0.0.1:PORT)"
  local ports
  ports=$(sed -E 's/.*:([0-9]+) \(patch [^:]*:([0-9]+)\).*/\1 \2/' <<<"$line")
  game_url="http://127.0.0.1:${ports% *}/"
  patch_url="http://127.0.0.1:${ports#* }/"
}

# Plays a script with the headless client on its virtual clock; its output
# goes to $work/client.log and is shown when the run fails.
play() {
  if ! XDG_CONFIG_HOME="$work/state/config" timeout 300 "$bin/lantern" --headless --virtual-clock --seed 7 \
      --content "$content" --data-dir "$work/state/device" \
      --server "$game_url" --patch-server "$patch_url" --script "$1" >"$work/client.log" 2>&1; then
    tail -n 40 "$work/client.log" >&2
    echo "readme_shots: the run of $2 failed (the last lines of its output above)" >&2
    return 1
  fi
}

# The starting point: a new player named Ann past the tutorial. The client's
# clock runs ten minutes ahead of the wall clock, so that the later runs
# (which start from the wall clock) go on from the player's clock.
mkdir -p "$work/state/device" "$work/state/config"
start_server
cat >"$work/signup.script" <<'EOF'
wait-scene Login 60
advance 600
tap @SendLogin 10
type @PanelInputName.Name Ann
tap @OnClickOK 10
wait-scene Story 60
quit
EOF
play "$work/signup.script" "the sign-up"
udid=$(admin players | awk 'NR == 1 { print $1 }')
[ -n "$udid" ] || { echo "readme_shots: the sign-up made no player" >&2; exit 1; }
for stage in 1000010 1000020 1000030 1000040 1000050 1000060 1000070 1001010; do
  admin set-stage "$udid" "$stage" 2 >/dev/null
done
admin set-stage "$udid" 1001020 1 >/dev/null
stop_server
cp -a "$work/state" "$work/start"

# Every shot logs in to the house and closes the tip about the man's state.
login='wait-scene Login 60
tap @SendLogin 10
wait-scene Main 60
wait-log "Receive CheckManState" 30
tap-if **/Panel_TipBox/Base/BtnClose 5
wait-gone **/Panel_TipBox 10
'

mkdir -p "$out/panels"
for name in "${only[@]}"; do
  src="scripts/readme_shots/$name.script"
  rm -rf "$work/state"
  cp -a "$work/start" "$work/state"
  while IFS= read -r line; do
    line=${line//@UDID@/$udid}
    eval "set -- ${line#\#admin }"
    admin "$@" >/dev/null
  done < <(grep '^#admin ' "$src" || true)
  start_server
  { printf '%s' "$login"; grep -v '^#' "$src" | sed "s#@DOCS@#$out#g"; echo quit; } >"$work/$name.script"
  play "$work/$name.script" "$src"
  stop_server
  echo "readme_shots: $name done"
done
echo "readme_shots: pictures written under $out"
