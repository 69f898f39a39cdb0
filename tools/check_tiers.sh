#!/usr/bin/env bash
# The processor-tier guards, run on a build folder after building:
#  1. No object outside the AVX2 and AVX-512 tier copies of ydsp (libraries, the SSE tier, tests and
#     benchmarks alike) uses a 256- or 512-bit register, an AVX-512 mask register or vzeroupper:
#     baseline code must run on any 64-bit processor.
#  2. No tier object defines a weak (or unique) symbol outside its own tier namespace: the linker keeps
#     one copy of a weak symbol, so an inline function compiled with AVX-512 instructions could
#     otherwise replace the baseline copy everywhere.
# usage: tools/check_tiers.sh <build folder>
set -euo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <build folder>" >&2
  exit 2
fi
build=$1
for tool in objdump nm c++filt; do
  command -v "$tool" >/dev/null || { echo "check_tiers: $tool not found (binutils)" >&2; exit 2; }
done
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

mapfile -d '' baseline < <(find "$build" -type f -name '*.o' \
  ! -path '*/ydsp_tier_avx2.dir/*' ! -path '*/ydsp_tier_avx512.dir/*' -print0)
mapfile -d '' dsp < <(find "$build" -type f -name '*.o' -path '*/ydsp.dir/*' -print0)
if [ ${#dsp[@]} -eq 0 ]; then
  echo "check_tiers: no library objects under $build (build first)" >&2
  exit 2
fi

status=0

# 1. Baseline objects: disassemble in parallel batches; each batch prints "object: function: insn".
wide=$(printf '%s\0' "${baseline[@]}" | xargs -0 -n 8 -P "$jobs" sh -c '
  objdump -d --no-show-raw-insn -w "$@" | awk "
    /file format/ { file = \$1; sub(/:\$/, \"\", file); next }
    /^[0-9a-f]+ <.*>:\$/ { fn = \$2; sub(/:\$/, \"\", fn); next }
    /%[yz]mm[0-9]|%k[0-7]|vzeroupper/ { sub(/^[ \t]+/, \"\"); print file \": \" fn \": \" \$0 }"
' sh)
if [ -n "$wide" ]; then
  echo "check_tiers: wide vector instructions in baseline objects:" >&2
  printf '%s\n' "$wide" | head -n 40 | c++filt >&2
  status=1
fi

# 2. Tier objects: every weak or unique definition must be mangled inside the object's namespace
#    (_ZN<len>tier_x..., also as a local entity _ZZN..., or vtable/typeinfo/guard of one). DW.ref.*
#    are the compiler's pointers to the exception personality routine: data, the same everywhere.
for tier in sse avx2 avx512; do
  mapfile -d '' objects < <(find "$build" -type f -name '*.o' -path "*/ydsp_tier_${tier}.dir/*" -print0)
  [ ${#objects[@]} -eq 0 ] && continue
  ns="tier_${tier}"
  pattern="^_Z(T[VITS]|GV|TH|TW)?Z?N[KVRO]*${#ns}${ns}"
  leaks=$(nm --defined-only -P -A "${objects[@]}" | awk -v pat="$pattern" '
    { type = $3; name = $2; if (type ~ /^[WwVvu]$/ && name !~ pat && name !~ /^DW\.ref\./) print $1 " " name }')
  if [ -n "$leaks" ]; then
    echo "check_tiers: weak symbols outside namespace $ns in tier objects:" >&2
    printf '%s\n' "$leaks" | head -n 40 | c++filt >&2
    status=1
  fi
done

if [ $status -eq 0 ]; then
  echo "check_tiers: ok (${#baseline[@]} baseline objects, tier objects clean)"
fi
exit $status
