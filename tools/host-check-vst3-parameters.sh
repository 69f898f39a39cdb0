#!/usr/bin/env bash
# The VST3 parameter check against a real client: Ardour's headless Lua tool instantiates the
# CorvaneTest bundle from its scan cache and counts the parameters it offers for automation. Ardour
# drops the program-change parameter, the non-automatable ones and every "MIDI CC " title, and keeps
# the bypass, so the count must be the plug-in's automatable rows + 1. Our own fake host cannot tell
# whether a real host agrees with our flags; this can.
# The bundle is placed in ~/.vst3 of a scratch HOME and scanned there first (where ardour7-lua looks
# is unconfirmed: it reads only the scan cache). Exit 77 (skipped) without ardour7-lua or the scanner.
# usage: tools/host-check-vst3-parameters.sh [build folder] [expected automatable rows, default 2]
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build-dev"}
rows=${2:-2}
bundle="$build/tests/CorvaneTest.vst3"

lua_tool=$(command -v ardour7-lua || true)
scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner=$(dpkg -L ardour 2>/dev/null | grep -E '/ardour-vst3-scanner$' | head -n 1 || true)
fi
if [[ -z "$lua_tool" || -z "$scanner" || ! -x "$scanner" ]]; then
  echo "host-check-vst3-parameters: ardour7-lua or ardour-vst3-scanner not installed (package ardour): skipped"
  exit 77
fi
if [[ ! -f "$bundle/Contents/x86_64-linux/CorvaneTest.so" ]]; then
  echo "host-check-vst3-parameters: no bundle at $bundle (build the CorvaneTest target first)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
home="$scratch/home"
mkdir -p "$home/.vst3" "$home/cache" "$home/config"
# Ardour trusts a cache entry only when it is newer than the module: keep the build's times, so a
# copy made in the same second as the scan does not look newer than its cache.
cp -r --preserve=timestamps "$bundle" "$home/.vst3/"
run() {
  env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" VST3_PATH="$home/.vst3" \
      LD_LIBRARY_PATH="$(dirname "$scanner")" "$@"
}
# The scan fills the cache that the Lua tool reads.
(cd "$home" && run "$scanner" -f "$home/.vst3/CorvaneTest.vst3" >/dev/null 2>&1) || {
  echo "host-check-vst3-parameters: the scanner failed" >&2
  exit 1
}

# A session must exist before plug-ins are asked for (asking earlier crashes the tool).
cat >"$scratch/count.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session("$scratch/session", "check", 48000)
assert(session, "no session")
local insert = ARDOUR.LuaAPI.new_plugin(session, "CorvaneTest", ARDOUR.PluginType.VST3, "")
assert(not insert:isnil(), "no plug-in")
local plugin = insert:to_insert():plugin(0)
local count = 0
for i = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_is_control(i) and plugin:parameter_is_input(i) then count = count + 1 end
end
print("PARAMETERS " .. count)
close_session()
LUA
output=$(cd "$home" && run "$lua_tool" "$scratch/count.lua" 2>&1) || true
count=$(sed -n 's/^PARAMETERS \([0-9]*\)$/\1/p' <<<"$output" | tail -n 1)
expected=$((rows + 1))
if [[ "$count" != "$expected" ]]; then
  echo "host-check-vst3-parameters: Ardour offers '${count:-nothing}' parameters, expected $expected" >&2
  echo "$output" >&2
  exit 1
fi
echo "host-check-vst3-parameters: $count parameters: ok"
