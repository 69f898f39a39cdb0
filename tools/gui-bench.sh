#!/usr/bin/env bash
# The editor's cost as a user's machine sees it (./build.sh guibench): tools/guibench run once per
# column under a real-time host on an X server, Corvane with the automatic drawer, the software
# drawer ("Enable" 0) and OpenGL ("Enable" 2), and beside it the VST2 editors of the Debian peer
# plug-ins when they are installed (lsp-plugins-vst, zam-plugins). Prints one Markdown table.
#
#   tools/gui-bench.sh BUILD [NAME=MODULE.so ...]    # BUILD holds product/Corvane.so and tools/guibench
#
# Without DISPLAY it starts itself again under Xvfb (xvfb-run, Mesa's software OpenGL). GUIBENCH_SECONDS
# (6) is each measured stretch. The options file of the user is set for each Corvane column and put
# back as it was at the end. Extra NAME=MODULE.so columns (another build of Corvane, say) run with
# the automatic drawer.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: tools/gui-bench.sh BUILD [NAME=MODULE.so ...]" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2048x2048x24" "$0" "$@"
fi
BUILD=$(cd "$1" && pwd)
shift
BENCH="$BUILD/tools/guibench/guibench"
CORVANE="$BUILD/product/Corvane.so"
SECONDS_EACH=${GUIBENCH_SECONDS:-6}
for f in "$BENCH" "$CORVANE"; do
  [ -x "$f" ] || [ -f "$f" ] || { echo "gui-bench: $f is missing (./build.sh guibench builds it)" >&2; exit 1; }
done

# The options file lies in the vendor's per-user folder below the home of the password database
# (docs/gui.md), whatever HOME says.
HOME_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)
OPTIONS_DIR="$HOME_DIR/.local/share/Corvane Audio"
OPTIONS="$OPTIONS_DIR/GPU.xml"
SAVED=$(mktemp)
HAD_OPTIONS=0
if [ -f "$OPTIONS" ]; then
  cp "$OPTIONS" "$SAVED"
  HAD_OPTIONS=1
fi
restore() {
  if [ "$HAD_OPTIONS" = 1 ]; then cp "$SAVED" "$OPTIONS"; else rm -f "$OPTIONS"; fi
  rm -f "$SAVED"
}
trap restore EXIT

# enable: "" (no file: the automatic choice), 0 or 2.
set_options() {
  if [ -z "$1" ]; then
    rm -f "$OPTIONS"
  else
    mkdir -p "$OPTIONS_DIR"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<GPU Enable="%s"/>\n' "$1" > "$OPTIONS"
  fi
}

NAMES=()
FILES=()
add() {  # name, results file
  NAMES+=("$1")
  FILES+=("$2")
}
OUT=$(mktemp -d)
run() {  # name, module, enable
  local file="$OUT/${#NAMES[@]}.txt"
  set_options "$3"
  echo "gui-bench: $1 ($2)" >&2
  if ! "$BENCH" "$2" "$SECONDS_EACH" > "$file"; then
    echo "gui-bench: $1 failed" >&2
  fi
  add "$1" "$file"
}

run "Corvane (automatic)" "$CORVANE" ""
run "Corvane, software (Enable 0)" "$CORVANE" 0
run "Corvane, OpenGL (Enable 2)" "$CORVANE" 2
for extra in "$@"; do
  run "${extra%%=*}" "${extra#*=}" ""
done
set_options ""

peer() {  # name, package, file
  local path
  path=$(dpkg-query -L "$2" 2>/dev/null | grep "/$3\$" | head -n 1 || true)
  if [ -n "$path" ]; then run "$1" "$path" ""; fi
}
peer "LSP Comp" lsp-plugins-vst compressor-stereo.so
peer "LSP EQ x16" lsp-plugins-vst para-equalizer-x16-stereo.so
peer "Zam CompX2" zam-plugins ZamCompX2-vst.so
peer "Zam EQ2" zam-plugins ZamEQ2-vst.so

value() {  # file, key
  local v
  v=$(grep "^$2=" "$1" 2>/dev/null | head -n 1 | cut -d= -f2 || true)
  echo "${v:--}"
}
header="| |"
rule="|---|"
for n in "${NAMES[@]}"; do
  header+=" $n |"
  rule+="---|"
done
echo
echo "$header"
echo "$rule"
row() {  # label, key
  local line="| $1 |"
  for f in "${FILES[@]}"; do line+=" $(value "$f" "$2") |"; done
  echo "$line"
}
row "editor CPU with audio playing, % of a core (process minus the audio-only run)" editor_pct
row "frames painted a second at 30 idle calls a second" frames_per_s
row "CPU per painted frame, ms" frame_ms
row "effEditOpen to the first painted frame, ms" open_ms
row "resident memory of the module loaded, no editor, MB" module_mb
row "memory the editor adds, MB" editor_mb
row "a second instance: effEditOpen to its first painted frame, ms" second_open_ms
row "a second instance: memory its editor adds, MB" second_mb
row "audio only, % of a core" audio_pct
row "editor open, audio stopped, % of a core" still_pct
echo
echo "Load while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; ${SECONDS_EACH} s each." 
rm -rf "$OUT"
