#!/usr/bin/env bash
# The layer guard. The libraries are stacked platform < core < dsp < model < analysis < gui < plugin
# < modules < editor and product, with the host adapters (vst2, vst3, aax) above plugin. A layer may
# use the layers below it and nothing else: an include that points up or sideways makes the stack a
# tangle in which no layer can be built, tested or replaced on its own.
# The build already gives each library only the include roots of its own layer and the layers it
# links, so such an include fails to compile; this guard names the offending lines plainly, also for
# tests and benchmarks (which see more than one layer) and for folders that have no target yet.
# It also keeps the large libraries split by concern: once such a library folder, or any folder
# inside one, has sub-folders it holds no source of its own at its top, because a file left there
# sits beside the folder of its concern and the library's folder table (library/<layer>/README.md),
# the one map a newcomer has, would no longer say where a class lives or where a new file goes. The
# platform layer and the host adapters stay flat: their few sub-folders are roles (the module
# entries, the VST3 base classes, the window-system back end), not concerns.
# usage: tools/check_layers.sh [source root]   (default: the checkout holding this script)
#        tools/check_layers.sh --self-test     run the guard on scratch trees it must pass and fail
set -euo pipefail

# The guard on small scratch trees: a tidy one passes; a loose source at the top of a split library,
# an include that reaches up and a loose source at the top of a flat layer are caught or let through
# as the rules say, each named in the message.
self_test() {
  local script scratch out status=0
  script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  mkdir -p "$scratch"/library/{core/text,model/parameters,platform/gui,vst2/module,gui/controls/base} "$scratch"/tests/model
  echo '#include "core/text/YString.h"' >"$scratch/library/model/parameters/YParameter.h"
  : >"$scratch/library/core/text/YString.h"
  : >"$scratch/library/platform/YPlatformFile.h"
  : >"$scratch/library/gui/controls/base/YControl.h"
  : >"$scratch/library/vst2/YVST2Entry.h"
  echo '#include "model/parameters/YParameter.h"' >"$scratch/tests/model/YParameterTest.cpp"
  expect() { # pass|fail, what, [text the messages must hold]
    local want=$1 what=$2 text=${3:-} got=pass
    out=$("$script" "$scratch" 2>&1) || got=fail
    if [ "$got" != "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
      echo "check_layers self-test: $what: expected $want${text:+ naming '$text'}, got $got:" >&2
      printf '%s\n' "$out" >&2
      status=1
    fi
  }
  expect pass "a tidy tree"
  : >"$scratch/library/model/YStray.cpp"
  expect fail "a loose source at the top of library/model" "library/model/YStray.cpp: loose source"
  rm "$scratch/library/model/YStray.cpp"
  : >"$scratch/library/gui/controls/YStray.h"
  expect fail "a loose source at the top of library/gui/controls" "library/gui/controls/YStray.h: loose source"
  rm "$scratch/library/gui/controls/YStray.h"
  echo '#include "model/parameters/YParameter.h"' >"$scratch/library/core/text/YUp.h"
  expect fail "core including model" "library/core/text/YUp.h:1: 'core' includes"
  rm "$scratch/library/core/text/YUp.h"
  expect pass "the flat platform and adapter layers beside their role folders"
  [ $status -eq 0 ] && echo "check_layers self-test: passed"
  return $status
}
if [ "${1:-}" = --self-test ]; then
  self_test
  exit
fi

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# What each layer may include besides itself.
declare -A below=(
  [platform]=""
  [core]="platform"
  [dsp]="core platform"
  [model]="dsp core platform"
  [gui]="analysis model dsp core platform"
  [plugin]="analysis gui model dsp core platform"
  [modules]="plugin analysis gui model dsp core platform"
  [analysis]="model dsp core platform"
  [vst2]="plugin gui model dsp core platform"
  [vst3]="plugin gui model dsp core platform"
  [aax]="plugin gui model dsp core platform"
  [editor]="modules analysis plugin gui model dsp core platform"
  [product]="editor modules analysis vst2 vst3 aax plugin gui model dsp core platform"
)

allowed() { # layer, included layer
  [ "$1" = "$2" ] && return 0
  local l
  for l in ${below[$1]}; do [ "$l" = "$2" ] && return 0; done
  return 1
}

status=0
while IFS= read -r -d '' file; do
  # The layer a file belongs to: library/<layer>/..., product/..., tests/<layer>/..., bench/<layer>/...
  case "$file" in
    library/*) layer=${file#library/}; layer=${layer%%/*} ;;
    product/*) layer=product ;;
    tests/*|bench/*) layer=${file#*/}; layer=${layer%%/*} ;;
    *) continue ;;
  esac
  if [ -z "${below[$layer]+set}" ]; then
    # tests/fuzz and other helpers outside the stack: they may use any library below product.
    case "$file" in
      tests/*|bench/*) layer=product ;;
      *) echo "check_layers: $file: folder '$layer' is not in the layer map of $0" >&2; status=1; continue ;;
    esac
  fi
  while IFS=: read -r line target; do
    used=${target%%/*}
    [ -n "${below[$used]+set}" ] || continue  # system headers, test helpers and the like
    if ! allowed "$layer" "$used"; then
      echo "check_layers: $file:$line: '$layer' includes \"$target\" from layer '$used' above or beside it" >&2
      status=1
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
done < <(find library product tests bench -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 2>/dev/null)

# Loose sources at the top of a library folder, at any depth, that is split into sub-folders.
split_by_concern=(core dsp model analysis gui plugin modules editor)
for layer in "${split_by_concern[@]}"; do
  [ -d "library/$layer" ] || continue
  while IFS= read -r -d '' dir; do
    [ -n "$(find "$dir" -mindepth 1 -maxdepth 1 -type d -print -quit)" ] || continue
    while IFS= read -r -d '' file; do
      echo "check_layers: $file: loose source at the top of $dir, which is split into sub-folders;" \
           "move it into the sub-folder of its concern (library/$layer/README.md)" >&2
      status=1
    done < <(find "$dir" -mindepth 1 -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
  done < <(find "library/$layer" -type d -print0 | sort -z)
done

if [ $status -eq 0 ]; then
  echo "check_layers: every include points down the layer stack; no library folder has loose sources"
fi
exit $status
