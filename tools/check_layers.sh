#!/usr/bin/env bash
# The layer guard. The libraries are stacked platform < core < dsp < model < gui < plugin < modules
# < editor and product, with analysis above dsp and model and the host adapters (vst2, vst3, aax)
# above plugin. A layer may use the layers below it and nothing else: an include that points up or
# sideways makes the stack a tangle in which no layer can be built, tested or replaced on its own.
# The build already gives each library only the include roots of its own layer and the layers it
# links, so such an include fails to compile; this guard names the offending lines plainly, also for
# tests and benchmarks (which see more than one layer) and for folders that have no target yet.
# usage: tools/check_layers.sh [source root]   (default: the checkout holding this script)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# What each layer may include besides itself.
declare -A below=(
  [platform]=""
  [core]="platform"
  [dsp]="core platform"
  [model]="dsp core platform"
  [gui]="model dsp core platform"
  [plugin]="gui model dsp core platform"
  [modules]="plugin gui model dsp core platform"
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

if [ $status -eq 0 ]; then
  echo "check_layers: every include points down the layer stack"
fi
exit $status
