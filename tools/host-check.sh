#!/usr/bin/env bash
# The real-host check: the CorvaneTest module as Ardour 7's headless tools see it. Our fake hosts
# only know what we wrote into them; a real host's scanner and plug-in list catch what they cannot
# (an export missing, a record field read differently, a module that crashes a scanner).
#
# usage: tools/host-check.sh [--product] [MODULE.so]   check the module (default:
#                                                      build/tests/CorvaneTest.so)
#        tools/host-check.sh --self-test               check this script's record checks on
#                                                      written samples
# --product: the same build's product module too (product/Corvane.so beside the tests folder):
# its scanner record here and in tools/host-check-vst3.sh, then its sessions in
# tools/host-check-product.sh. `./build.sh hostcheck` passes it; CTest does not, since the
# sessions compare with the render program of a Release build.
#
# Exit 0 passed, 1 failed, 77 skipped (Ardour's scanners are not installed: `./build.sh hostcheck`
# installs them; nothing else does). Each scanner run gets a scratch HOME and caches of its own,
# so nothing of the user's Ardour set-up takes part and the cache the check reads is the run's own.
# Afterwards tools/host-check-vst3.sh, where it exists, runs with the module's folder.
set -euo pipefail

readonly SKIP=77
readonly SCAN_TIMEOUT=60
readonly LUA_TIMEOUT=120
readonly SHAPE_VARIABLE=CORVANE_TEST_SHAPE
# The test product's automatable parameters ("Gain" and "On").
readonly AUTOMATABLE_COUNT=2
# What every scan of the default product must report; the MIDI-in shape differs in n_midi_inputs.
readonly -a EXPECTED_RECORD=(
  id=1131574868 name=CorvaneTest n_inputs=2 n_outputs=2 can_process_replace=1 has_editor=1
  n_midi_inputs=0 n_midi_outputs=0
)
readonly MIDI_IN_SHAPE="midi-in=1"
# The product module's record: its unique id is "CrvC" (product/CorvaneProduct.h), with its editor.
readonly -a PRODUCT_RECORD=(
  id=1131574851 name=Corvane n_inputs=2 n_outputs=2 can_process_replace=1 has_editor=1
  n_midi_inputs=0 n_midi_outputs=0
)

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

fail() {
  echo "host-check: FAIL: $*" >&2
  exit 1
}

# ---- record checks (pure functions of their text arguments, see --self-test) ----

# The VST2Info element of text, on one line; fails unless there is exactly one.
vst2_record() {
  local flat elements count
  flat=$(printf '%s' "$1" | tr '\n\r\t' '   ')
  elements=$(printf '%s' "$flat" | grep -o '<VST2Info[[:space:]][^>]*>' || true)
  count=$(printf '%s' "$elements" | grep -c . || true)
  if [ "$count" -ne 1 ]; then
    echo "expected one VST2Info record, found $count" >&2
    return 1
  fi
  printf '%s\n' "$elements"
}

# The value of attribute key in a record element; fails when the element has none.
record_value() {
  local element=" $1 " key=$2
  local pattern="[[:space:]]${key}=\"([^\"]*)\""
  if [[ $element =~ $pattern ]]; then
    printf '%s\n' "${BASH_REMATCH[1]}"
    return 0
  fi
  return 1
}

# Checks the one VST2Info record of text against key=value pairs; names every difference.
check_record() {
  local text=$1
  shift
  local element pair key want got problems=0
  element=$(vst2_record "$text") || return 1
  for pair in "$@"; do
    key=${pair%%=*}
    want=${pair#*=}
    if ! got=$(record_value "$element" "$key"); then
      echo "$key is missing" >&2
      problems=$((problems + 1))
    elif [ "$got" != "$want" ]; then
      echo "$key is \"$got\", expected \"$want\"" >&2
      problems=$((problems + 1))
    fi
  done
  [ "$problems" -eq 0 ]
}

# The expected pairs with n_midi_inputs replaced by the given count.
expected_with_midi_inputs() {
  local pair
  for pair in "${EXPECTED_RECORD[@]}"; do
    if [ "${pair%%=*}" = n_midi_inputs ]; then echo "n_midi_inputs=$1"; else echo "$pair"; fi
  done
}

# The lines of a scanner's output that report an error.
error_lines() {
  printf '%s\n' "$1" | grep -i 'error' || true
}

# The count the Lua script printed ("CORVANE_PARAMETER_COUNT n"); fails without one.
parameter_count() {
  local line
  line=$(printf '%s\n' "$1" | grep -E '^CORVANE_PARAMETER_COUNT [0-9]+$' | tail -n 1 || true)
  [ -n "$line" ] || return 1
  printf '%s\n' "${line##* }"
}

# ---- the self-test ----

self_test() {
  local failures=0
  expect() { # description, expected status (pass|fail), command...
    local what=$1 want=$2 status=pass
    shift 2
    "$@" >/dev/null 2>&1 || status=fail
    if [ "$status" != "$want" ]; then
      echo "self-test: $what: expected $want, got $status" >&2
      failures=$((failures + 1))
    fi
  }
  # A scanner's printout: the record over several lines, attributes in another order than ours.
  local printed='Scanning: CorvaneTest.so
<?xml version="1.0" encoding="UTF-8"?>
<VST2Info id="1131574868" name="CorvaneTest" creator="Corvane Audio"
  category="Effect" version="67840" n_inputs="2" n_outputs="2"
  n_midi_inputs="0" n_midi_outputs="0" is_instrument="0"
  can_process_replace="1" has_editor="1"/>
Done'
  # A cache file: the record inside the cache's own element.
  local cached='<?xml version="1.0" encoding="UTF-8"?>
<VST2Cache version="1" binary="/tmp/x/CorvaneTest.so" module-mtime="1700000000">
  <VST2Info has_editor="1" can_process_replace="1" is_instrument="0" n_midi_outputs="0" n_midi_inputs="1"
    n_outputs="2" n_inputs="2" version="67840" category="Effect" creator="Corvane Audio" name="CorvaneTest"
    id="1131574868"/>
</VST2Cache>'
  local -a plain midi
  mapfile -t plain < <(expected_with_midi_inputs 0)
  mapfile -t midi < <(expected_with_midi_inputs 1)
  expect "printed record" pass check_record "$printed" "${plain[@]}"
  expect "cached MIDI-in record" pass check_record "$cached" "${midi[@]}"
  expect "MIDI-in expected of a plain record" fail check_record "$printed" "${midi[@]}"
  expect "plain expected of a MIDI-in record" fail check_record "$cached" "${plain[@]}"
  expect "another id" fail check_record "${printed/1131574868/1131574851}" "${plain[@]}"
  expect "a field missing" fail check_record "${printed/has_editor=\"1\"/}" "${plain[@]}"
  expect "a prefix of a field's name is not the field" fail check_record "${printed/ id=/ xid=}" "${plain[@]}"
  expect "no record" fail check_record "Scanning: CorvaneTest.so" "${plain[@]}"
  expect "two records" fail check_record "$printed$printed" "${plain[@]}"
  expect "an empty value is a value" fail check_record "${printed/name=\"CorvaneTest\"/name=\"\"}" "${plain[@]}"
  local product_printed=${printed/1131574868/1131574851}
  product_printed=${product_printed/name=\"CorvaneTest\"/name=\"Corvane\"}
  expect "the product's record" pass check_record "$product_printed" "${PRODUCT_RECORD[@]}"
  expect "the test module's record is not the product's" fail check_record "$printed" "${PRODUCT_RECORD[@]}"
  local found
  found=$(error_lines "$printed")
  [ -z "$found" ] || { echo "self-test: error line found in a clean printout" >&2; failures=$((failures + 1)); }
  found=$(error_lines "Scanning: CorvaneTest.so
ERROR: Cannot load plugin")
  [ "$found" = "ERROR: Cannot load plugin" ] || { echo "self-test: error line missed" >&2; failures=$((failures + 1)); }
  found=$(parameter_count "session created
CORVANE_PARAMETER_COUNT 2
closing") || true
  [ "$found" = 2 ] || { echo "self-test: parameter count \"$found\", expected 2" >&2; failures=$((failures + 1)); }
  expect "no parameter count" fail parameter_count "CORVANE_PARAMETER_COUNT"
  if [ "$failures" -ne 0 ]; then
    echo "host-check self-test: $failures failure(s)" >&2
    return 1
  fi
  echo "host-check self-test: passed"
}

# ---- the real check ----

# The installed file of the package whose name ends in /name, if any.
package_file() {
  dpkg -L "$1" 2>/dev/null | grep -E "/$2\$" | head -n 1 || true
}

# Runs the scanner on a module with the given shape in a fresh scratch home; checks its exit, its
# printout and its cache against the expected pairs. Leaves the home's path in scan_home.
scan() {
  local module=$1 shape=$2
  shift 2
  scan_home=$(mktemp -d "$scratch/home.XXXXXX")
  local output status=0
  output=$(env HOME="$scan_home" XDG_CACHE_HOME="$scan_home/.cache" XDG_CONFIG_HOME="$scan_home/.config" \
    LD_LIBRARY_PATH="$library_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$SHAPE_VARIABLE=$shape" \
    timeout "$SCAN_TIMEOUT" "$scanner" -v -f "$module" 2>&1) || status=$?
  printf '%s\n' "$output" >"$scan_home/scanner-output.txt"
  [ "$status" -ne 124 ] || fail "scanner timed out after $SCAN_TIMEOUT s (shape \"$shape\")"
  [ "$status" -eq 0 ] || fail "scanner exited with $status (shape \"$shape\"); output in $scan_home/scanner-output.txt"
  local errors
  errors=$(error_lines "$output")
  [ -z "$errors" ] || fail "scanner reported (shape \"$shape\"): $errors"
  check_record "$output" "$@" || fail "printed record (shape \"$shape\") differs, see above"
  local cache_dir="$scan_home/.cache/ardour7/vst"
  [ -d "$cache_dir" ] || fail "no cache folder $cache_dir (shape \"$shape\")"
  local cached
  cached=$(find "$cache_dir" -type f -exec cat {} +)
  check_record "$cached" "$@" || fail "cached record (shape \"$shape\") differs, see above"
  echo "host-check: scanner record OK ($(basename "$module"), shape \"$shape\")"
}

# Ardour's Lua tool on the cache of the last scan: a session on the dummy backend first (asking
# for a plug-in before one exists crashes the tool), then the plug-in by name.
check_parameter_count() {
  local lua
  lua=$(package_file ardour 'ardour[0-9]*-lua')
  [ -n "$lua" ] || lua=$(command -v ardour7-lua || true)
  [ -n "$lua" ] || fail "ardour7-lua not found"
  local script="$scratch/count.lua"
  cat >"$script" <<EOF
if AudioEngine then pcall (function () AudioEngine:set_backend ("None (Dummy)", "", "") end) end
local session = create_session ("$scratch/session", "hostcheck", 48000)
assert (session, "no session")
local insert = ARDOUR.LuaAPI.new_plugin (session, "CorvaneTest", ARDOUR.PluginType.LXVST, "")
assert (not insert:isnil (), "CorvaneTest not found")
print ("CORVANE_PARAMETER_COUNT " .. insert:to_insert ():plugin (0):parameter_count ())
close_session ()
EOF
  local output status=0
  output=$(env HOME="$scan_home" XDG_CACHE_HOME="$scan_home/.cache" XDG_CONFIG_HOME="$scan_home/.config" \
    LXVST_PATH="$(dirname "$module")" timeout "$LUA_TIMEOUT" "$lua" "$script" 2>&1) || status=$?
  printf '%s\n' "$output" >"$scratch/lua-output.txt"
  [ "$status" -eq 0 ] || fail "ardour7-lua exited with $status; output in $scratch/lua-output.txt"
  local count
  count=$(parameter_count "$output") || fail "ardour7-lua printed no parameter count; output in $scratch/lua-output.txt"
  [ "$count" -eq "$AUTOMATABLE_COUNT" ] || fail "Ardour lists $count parameters, the product has $AUTOMATABLE_COUNT"
  echo "host-check: parameter count OK ($count)"
}

main() {
  if [ "${1:-}" = "--self-test" ]; then
    self_test
    return
  fi
  with_product=no
  if [ "${1:-}" = "--product" ]; then
    with_product=yes
    shift
  fi
  module=${1:-"$root/build/tests/CorvaneTest.so"}
  scanner=$(package_file ardour ardour-vst-scanner)
  if [ -z "$scanner" ]; then
    echo "host-check: SKIP: Ardour's scanners are not installed (./build.sh hostcheck installs them)"
    exit "$SKIP"
  fi
  [ -f "$module" ] || fail "no module at $module"
  module=$(cd "$(dirname "$module")" && pwd)/$(basename "$module")
  library_dir=$(dirname "$scanner")
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-host-check.XXXXXX")
  # Kept when the check fails, so the outputs it names can be read.
  trap 'if [ $? -eq 0 ]; then rm -rf "$scratch"; else echo "host-check: outputs kept in $scratch" >&2; fi' EXIT

  local -a plain midi
  mapfile -t midi < <(expected_with_midi_inputs 1)
  plain=("${EXPECTED_RECORD[@]}")
  scan "$module" "$MIDI_IN_SHAPE" "${midi[@]}"
  scan "$module" "" "${plain[@]}"
  check_parameter_count
  local build product=""
  build=$(dirname "$(dirname "$module")")
  if [ "$with_product" = yes ]; then
    product="$build/product/Corvane.so"
    [ -f "$product" ] || fail "no product module at $product (build the Corvane target)"
    # The product reads no shape; the empty shape only names the scan in the messages.
    scan "$product" "" "${PRODUCT_RECORD[@]}"
  fi

  local vst3="$here/host-check-vst3.sh"
  if [ -x "$vst3" ]; then
    # It takes the build folder: the bundle lies in its tests folder, beside this module.
    local status=0
    "$vst3" ${product:+--product} "$build" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq "$SKIP" ] || fail "the VST3 check failed"
  fi
  if [ -n "$product" ]; then
    local status=0
    "$here/host-check-product.sh" "$build" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq "$SKIP" ] || fail "the product's sessions failed"
  fi
  echo "host-check: passed"
}

main "$@"
