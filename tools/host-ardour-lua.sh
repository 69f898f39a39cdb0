# The Ardour headless Lua tool as the host scripts run it (tools/host-check-product.sh,
# tools/host-bench.sh): sourced, not run. The caller sets home (its scratch HOME), scratch (its
# scratch folder), lua_tool (ardour7-lua) and LUA_TIMEOUT (seconds).
# shellcheck shell=bash
# shellcheck disable=SC2154  # home, scratch and lua_tool are the caller's

# The Lua tool's own error lines ("Error: ..." from a failed script, assertions included; Ardour's
# "[ERROR]:" lines are not the script's).
lua_errors() {
  printf '%s\n' "$1" | grep -E '^Error: ' || true
}

# Runs the Lua tool on a script in the scratch home with the plug-in folders on its paths; prints
# its output. Fails (status 1, the reason on standard error after prefix) on a timeout, a crash, a
# Lua error or a script that did not print its last line, marker.
#   ardour_lua SCRIPT MARKER LXVST_PATH VST3_PATH PREFIX
ardour_lua() {
  local script=$1 marker=$2 lxvst=$3 vst3=$4 prefix=$5 name output status=0 errors
  name=$(basename "$script" .lua)
  output=$(cd "$home" && env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
    LXVST_PATH="$lxvst" VST3_PATH="$vst3" timeout "$LUA_TIMEOUT" "$lua_tool" "$script" 2>&1) || status=$?
  printf '%s\n' "$output" >"$scratch/$name.out"
  errors=$(lua_errors "$output")
  if [ "$status" -ne 0 ] || [ -n "$errors" ] || ! grep -qx "$marker" <<<"$output"; then
    echo "${prefix}ardour7-lua $name.lua: exit $status${errors:+, $errors}; output in $scratch/$name.out" >&2
    return 1
  fi
  printf '%s\n' "$output"
}

# The beginning every script shares: the Dummy back end (no sound card; the engine runs at the
# session's rate and paces its cycles in real time), output unbuffered so a crash still shows how
# far the script got.
lua_head() {
  cat <<LUA
io.stdout:setvbuf ("no")
AudioEngine:set_backend ("None (Dummy)", "", "")
LUA
}
