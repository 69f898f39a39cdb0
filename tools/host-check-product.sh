#!/usr/bin/env bash
# The Corvane product in a real session: Ardour 7's headless Lua tool plays a generated stereo
# signal through Corvane on a track, once as VST2 and once as VST3, with a switch, a bank and a
# continuous control set by the host, and exports it; the export must equal `./build.sh render` of
# the same file with the same settings bit for bit, and the saved session, reopened, must export the
# same again. Both formats export once more with Ardour at another block size than the render's
# (256 frames against 1024, or 1024 when Ardour's own is 256): the sound may not depend on the
# host's block size. Our fake hosts and the render host are ours; only a real session shows whether
# the module sounds in a host as it renders, and whether a host's saved state brings the sound back.
#
# usage: tools/host-check-product.sh [BUILD]   check BUILD's product module (default: build)
#        tools/host-check-product.sh --self-test
# The render program is `./build.sh render` (built in Release in build-release/ when out of date),
# or the program CORVANE_RENDER names.
#
# Exit 0 passed, 1 failed, 77 skipped (no Ardour). Every step prints its result and wall time; the
# steps after a failing comparison still run, so one run shows everything that differs.
#
# What Ardour adds, and how each is taken out (the bare export proves the sum of them):
# - no file import in the Lua tool (that is the editor's): the track's region is a bounce of N
#   silent frames, whose two mono 32-bit float sources Ardour writes; the input's channels are then
#   written over them before the session is opened again;
# - fades: the session's region fades and transport fades (declicks) are off, and the region's own
#   fade-in and fade-out are switched off;
# - panning: the track's and the master's panners are bypassed (channel n to output n), the faders
#   stay at unity; the master bus holds no plug-in;
# - latency: Ardour compensates a plug-in's reported latency in an export and the render compensates
#   its whole latency, so both line up with the input when the two agree: the check requires that
#   Ardour's latency of the insert equals the render's;
# - pre-roll: Ardour runs about two seconds of silence through the session with the transport
#   stopped before the range starts ("export-preroll"), and the engine ran silence before that: the
#   plug-in has processed silence before the first frame, which the render does not give it, so the
#   check holds only while silence leaves a fresh instance as it is;
# - host sets: a value set through Ardour's controls is first heard in the export's first block
#   and glides in over the parameter's smoothing time, while the render and a reopened session
#   start at it; the input opens with half a second of silence (tools/host-check-audio.py), in which
#   the glide ends;
# - tails and lengths: the export is the range [0, N) with no silence added or trimmed, no
#   normalising and no dither, at the session's rate; the render writes N frames too;
# - the file: Ardour's writer adds chunks of its own (fact, PEAK), so the sample words are compared,
#   not the files (tools/host-check-audio.py).
set -euo pipefail

readonly SKIP=77
readonly LUA_TIMEOUT=300
readonly RATE=48000
readonly SECONDS_OF_INPUT=6
readonly SESSION_NAME=corvane-check
readonly TRACK_NAME=Corvane
readonly PLUGIN_NAME=Corvane
# The controls Ardour offers: the 47 automatable MultiParameters, and for VST3 the bypass besides.
readonly VST2_CONTROLS=47
readonly VST3_CONTROLS=48
# The block sizes of the second export: Ardour at one while the render keeps the first session's.
readonly SMALL_BLOCK=256
readonly LARGE_BLOCK=1024
# Our own export format and preset, written into the scratch configuration: 32-bit float WAV at the
# session rate, nothing else done to the signal.
readonly FORMAT_ID=3f0c6f3e-52a1-4c55-9d7e-6b1f4c2a9e10
readonly PRESET_ID=8d7a2b64-1e3f-4f0a-b5c9-2a6e0d4f7c31
# The three settings: host parameter index (MultiParameter number - 1), the value the host sends,
# and the render's --set naming the same value by its text or its position. The values are exact in
# float, so Ardour hands the plug-in the very number the render sets.
readonly -a SETTINGS=(
  "5|0|Equalizer/Enable=Off"          # a switch: the equalizer section off
  "3|1|PREAMP/Mojo Style=German"      # a bank of a selector: the German preamp
  "0|0.625|PREAMP/Input=@0.625"       # a continuous control: the preamp's input gain
)

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
audio_tool="$here/host-check-audio.py"
# shellcheck source=tools/host-ardour-lua.sh
source "$here/host-ardour-lua.sh"
failures=0

# ---- pure parts (see --self-test) ----

# The value of the last "NAME value" line of text; fails without one.
marker_value() {
  local line
  line=$(printf '%s\n' "$1" | grep -E "^$2 " | tail -n 1 || true)
  [ -n "$line" ] || return 1
  printf '%s\n' "${line#"$2" }"
}

# One setting's field (1 index, 2 value, 3 render assignment); fails on a malformed setting.
setting_field() {
  local setting=$1 field=$2
  local pattern='^([0-9]+)\|([0-9]+(\.[0-9]+)?)\|([^|=]+=.+)$'
  [[ $setting =~ $pattern ]] || return 1
  case "$field" in
    1) printf '%s\n' "${BASH_REMATCH[1]}" ;;
    2) printf '%s\n' "${BASH_REMATCH[2]}" ;;
    3) printf '%s\n' "${BASH_REMATCH[4]}" ;;
    *) return 1 ;;
  esac
}

# The settings as the body of a Lua list, in order: "{ index, value }, ..."; fails on any
# malformed setting.
lua_settings() {
  local setting out=""
  for setting in "$@"; do
    local index value
    index=$(setting_field "$setting" 1) || return 1
    value=$(setting_field "$setting" 2) || return 1
    awk -v v="$value" 'BEGIN { exit !(v >= 0 && v <= 1) }' || return 1
    out+="{ $index, $value }, "
  done
  printf '%s\n' "${out%, }"
}

# The render's arguments for the settings, one per line: --set, assignment, --set, ...
render_settings() {
  local setting
  for setting in "$@"; do
    printf -- '--set\n%s\n' "$(setting_field "$setting" 3)" || return 1
  done
}

# The defaults the Lua script listed ("CORVANE_DEFAULT index value"), "index value" a line, of the
# automatable rows only (VST3 lists the bypass after them).
listed_defaults() {
  printf '%s\n' "$1" | awk -v rows="$VST2_CONTROLS" '$1 == "CORVANE_DEFAULT" && $2 < rows { print $2, $3 }'
}

# The block size Ardour exports at the second time: one the render at block does not use.
other_block() {
  if [ "$1" = "$SMALL_BLOCK" ]; then echo "$LARGE_BLOCK"; else echo "$SMALL_BLOCK"; fi
}

# The latency the render reported ("latency N samples"); fails without one.
render_latency() {
  local pattern='latency ([0-9]+) samples'
  [[ $1 =~ $pattern ]] || return 1
  printf '%s\n' "${BASH_REMATCH[1]}"
}

self_test() {
  local problems=0
  check() { # description, expected, actual
    if [ "$2" != "$3" ]; then
      echo "self-test: $1: expected \"$2\", got \"$3\"" >&2
      problems=$((problems + 1))
    fi
  }
  local printed='session loaded
CORVANE_LATENCY 0
[ERROR]: Ignored format: encoder is not available
CORVANE_LATENCY 64
Error: check.lua:12: assertion failed!'
  check "the last marker counts" 64 "$(marker_value "$printed" CORVANE_LATENCY)"
  check "a missing marker fails" fail "$(marker_value "$printed" CORVANE_BLOCK || echo fail)"
  check "a marker's prefix is not the marker" fail "$(marker_value "CORVANE_LATENCY_X 3" CORVANE_LATENCY || echo fail)"
  check "a Lua error is found" "Error: check.lua:12: assertion failed!" "$(lua_errors "$printed")"
  check "Ardour's own error lines are not the script's" "" "$(lua_errors "[ERROR]: Ignored format")"
  check "the Lua list" "{ 5, 0 }, { 0, 0.625 }" "$(lua_settings "5|0|A/B=Off" "0|0.625|C=@0.625")"
  check "a value above 1 is refused" fail "$(lua_settings "5|1.5|A=On" || echo fail)"
  check "a setting without a render assignment is refused" fail "$(lua_settings "5|0|Off" || echo fail)"
  check "a name with a bar is refused" fail "$(setting_field "5|0|A|B=Off" 3 || echo fail)"
  check "the render's arguments" "--set|A/B C=Off|--set|D=@1" \
    "$(render_settings "5|0|A/B C=Off" "0|1|D=@1" | paste -sd '|')"
  check "the settings of this check are well formed" ok "$(lua_settings "${SETTINGS[@]}" >/dev/null && echo ok)"
  check "the render's latency" 128 \
    "$(render_latency "output out.wav   latency 128 samples   0.11 µs/frame (x187 real time, 1 core)")"
  check "no latency line" fail "$(render_latency "levels peak in -1.0 dBFS" || echo fail)"
  check "the listed defaults of the rows" "0 0.333333343|46 0.5" \
    "$(listed_defaults "CORVANE_DEFAULT 0 0.333333343
CORVANE_DEFAULTS 1 0.5
CORVANE_DEFAULT 46 0.5
CORVANE_DEFAULT 47 0" | paste -sd '|')"
  check "Ardour's 1024 frames give a second export at 256" 256 "$(other_block 1024)"
  check "Ardour's 256 frames give a second export at 1024" 1024 "$(other_block 256)"
  python3 "$audio_tool" --self-test >/dev/null || { echo "self-test: host-check-audio.py failed" >&2; problems=$((problems + 1)); }
  if [ "$problems" -ne 0 ]; then
    echo "host-check-product self-test: $problems failure(s)" >&2
    return 1
  fi
  echo "host-check-product self-test: passed"
}

# ---- the session ----

note() { echo "host-check-product: $*"; }

bad() {
  echo "host-check-product: FAIL: $*" >&2
  failures=$((failures + 1))
}

# Seconds since the step began, to a tenth.
elapsed() {
  awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f s", b - a }'
}

# The Lua tool (tools/host-ardour-lua.sh) with the copied modules on its paths.
run_lua() { ardour_lua "$1" CORVANE_DONE "$scratch/vst" "$scratch/vst3" ""; }

# Exports the range [0, frames) of the open session into folder (Lua, inside a script).
lua_export() {
  cat <<EOF
local export = Session:simple_export ()
export:set_folder ("$1")
export:set_range (0, $frames)
assert (export:set_preset ("$PRESET_ID"), "the export preset is not there")
assert (export:run_export (), "the export failed")
EOF
}

# The one WAV file an export wrote into folder.
exported_file() {
  local files
  files=$(find "$1" -maxdepth 1 -name '*.wav' 2>/dev/null)
  [ "$(printf '%s' "$files" | grep -c .)" -eq 1 ] || return 1
  printf '%s\n' "$files"
}

write_export_preset() {
  local folder="$home/.config/ardour7/export"
  mkdir -p "$folder"
  cat >"$folder/corvane-check.format" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="Corvane check" id="$FORMAT_ID" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Samples" samples="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Samples" samples="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
EOF
  cat >"$folder/corvane-check.preset" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="$PRESET_ID" name="Corvane check">
  <ExportFormat id="$FORMAT_ID"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
EOF
}

scan_copy() { # scanner, module or bundle
  (cd "$home" && env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
     LD_LIBRARY_PATH="$(dirname "$1")" timeout 60 "$1" -f "$2" >/dev/null 2>&1) || { bad "$(basename "$1") failed on $2"; return 1; }
}

# Copies of the module and the bundle, dated back, scanned into the scratch cache: Ardour trusts a
# cache entry only when it is newer than the module, and the scanner dates it to the whole second.
scan_product() {
  mkdir -p "$scratch/vst" "$scratch/vst3"
  cp "$build/product/Corvane.so" "$scratch/vst/"
  cp -r "$build/product/Corvane.vst3" "$scratch/vst3/"
  local past
  past=$(( $(date +%s) - 10 ))
  find "$scratch/vst" "$scratch/vst3" -exec touch -h -d "@$past" {} +
  scan_copy "$vst_scanner" "$scratch/vst/Corvane.so" && scan_copy "$vst3_scanner" "$scratch/vst3/Corvane.vst3"
}

# The session with its track and the input on it, no plug-in yet; leaves the session in $template.
prepare_session() {
  template="$scratch/template"
  cat >"$scratch/prepare.lua" <<EOF
$(lua_head)
local session = create_session ("$template", "$SESSION_NAME", $RATE)
assert (session, "no session")
local config = session:cfg ()
config:set_native_file_data_format (ARDOUR.SampleFormat.Float)
config:set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)
config:set_use_region_fades (false)
config:set_use_transport_fades (false)
local track = session:new_audio_track (2, 2, nil, 1, "$TRACK_NAME", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
assert (track, "no track")
local region = track:bounce_range (0, $frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, "input")
assert (not region:isnil (), "the bounce made no region")
assert (region:length ():samples () == $frames, "the bounce is " .. region:length ():samples () .. " frames long")
track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
local audio = region:to_audioregion ()
audio:set_fade_in_active (false)
audio:set_fade_out_active (false)
track:panner_shell ():set_bypassed (true)
session:master_out ():panner_shell ():set_bypassed (true)
for c = 0, 1 do print ("CORVANE_SOURCE_" .. c .. " " .. region:source (c):to_filesource ():path ()) end
print ("CORVANE_BLOCK " .. session:get_block_size ())
session:save_state ("", false, false, false, false, false)
close_session ()
print ("CORVANE_DONE")
EOF
  local output left right
  output=$(run_lua "$scratch/prepare.lua") || return 1
  left=$(marker_value "$output" CORVANE_SOURCE_0) || return 1
  right=$(marker_value "$output" CORVANE_SOURCE_1) || return 1
  block=$(marker_value "$output" CORVANE_BLOCK) || return 1
  if [ ! -f "$left" ] || [ ! -f "$right" ]; then
    echo "the bounce's sources are missing" >&2
    return 1
  fi
  python3 "$audio_tool" split "$input" "$left" "$right"
}

# The session as it is, without a plug-in, exported: it must be the input again.
bare_export() {
  local dir="$scratch/bare"
  cp -a "$template" "$dir"
  cat >"$scratch/bare.lua" <<EOF
$(lua_head)
assert (load_session ("$dir", "$SESSION_NAME"), "cannot open the session")
$(lua_export "$scratch/export-bare")
close_session ()
print ("CORVANE_DONE")
EOF
  local started
  started=$(date +%s.%N)
  run_lua "$scratch/bare.lua" >/dev/null || { bad "the bare session's export failed"; return 1; }
  note "bare session: exported without Corvane ($(elapsed "$started"))"
  compare "the bare session's export against the input" "$(exported_file "$scratch/export-bare" || true)" "$input"
}

# The engine's block set to frames before the session opens, and the session's checked (Lua,
# inside a script); nothing for no frames (Ardour's own block).
lua_engine_block() {
  [ -n "$1" ] || return 0
  echo "assert (AudioEngine:set_buffer_size ($1) == 0, \"the engine refused $1 frames\")"
}
lua_session_block() {
  [ -n "$1" ] || return 0
  echo "assert (Session:get_block_size () == $1, \"the session runs \" .. Session:get_block_size () .. \" frames, not $1\")"
}

# Corvane of the given type (LXVST or VST3) on the track with the settings, exported, saved; then
# the saved session opened again and exported, both with the engine at engine_block frames (empty:
# Ardour's own). Leaves the exports in $scratch/export-<kind>-1, -2.
session_with_corvane() {
  local kind=$1 type=$2 controls=$3 engine_block=${4:-}
  local dir="$scratch/session-$kind"
  cp -a "$template" "$dir"
  cat >"$scratch/$kind-first.lua" <<EOF
$(lua_head)
$(lua_engine_block "$engine_block")
assert (load_session ("$dir", "$SESSION_NAME"), "cannot open the session")
$(lua_session_block "$engine_block")
local track = Session:route_by_name ("$TRACK_NAME"):to_track ()
local insert = ARDOUR.LuaAPI.new_plugin (Session, "$PLUGIN_NAME", ARDOUR.PluginType.$type, "")
assert (not insert:isnil (), "$PLUGIN_NAME ($type) is not in Ardour's plug-in list")
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "the track refused the insert")
-- The defaults Ardour lists, before any set: VST3 gives them, VST2 has none to give and Ardour
-- takes a new instance's values.
local listed = insert:to_insert ():plugin (0)
for i = 0, listed:parameter_count () - 1 do
  if listed:parameter_is_control (i) and listed:parameter_is_input (i) then
    local _, found = listed:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
    print (string.format ("CORVANE_DEFAULT %d %.9g", i, found[2].normal))
  end
end
for _, setting in ipairs ({ $(lua_settings "${SETTINGS[@]}") }) do
  assert (ARDOUR.LuaAPI.set_processor_param (insert, setting[1], setting[2]), "no parameter " .. setting[1])
end
local plugin = insert:to_insert ():plugin (0)
local controls = 0
for i = 0, plugin:parameter_count () - 1 do
  if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then controls = controls + 1 end
end
print ("CORVANE_CONTROLS " .. controls)
print ("CORVANE_LATENCY " .. insert:signal_latency ())
$(lua_export "$scratch/export-$kind-1")
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("CORVANE_DONE")
EOF
  cat >"$scratch/$kind-again.lua" <<EOF
$(lua_head)
$(lua_engine_block "$engine_block")
assert (load_session ("$dir", "$SESSION_NAME"), "cannot open the saved session")
$(lua_session_block "$engine_block")
local insert = Session:route_by_name ("$TRACK_NAME"):to_track ():nth_plugin (0)
assert (not insert:isnil () and insert:name () == "$PLUGIN_NAME", "the saved session lost its insert")
print ("CORVANE_LATENCY " .. insert:signal_latency ())
$(lua_export "$scratch/export-$kind-2")
close_session ()
print ("CORVANE_DONE")
EOF
  local started output latency count
  started=$(date +%s.%N)
  if output=$(run_lua "$scratch/$kind-first.lua") && latency=$(marker_value "$output" CORVANE_LATENCY) &&
     count=$(marker_value "$output" CORVANE_CONTROLS); then
    note "$kind: Corvane inserted, set, exported and saved ($(elapsed "$started")); $count controls, latency $latency"
    listed_defaults "$output" >"$scratch/defaults-$kind.txt"
    [ "$count" = "$controls" ] || bad "$kind: Ardour offers $count controls, the product has $controls"
    [ -z "$rendered_latency" ] || [ "$latency" = "$rendered_latency" ] \
      || bad "$kind: Ardour's latency of the insert is $latency, the render's $rendered_latency"
  else
    bad "$kind: the first session run failed"
  fi
  started=$(date +%s.%N)
  if output=$(run_lua "$scratch/$kind-again.lua") && latency=$(marker_value "$output" CORVANE_LATENCY); then
    note "$kind: saved session reopened and exported ($(elapsed "$started")); latency $latency"
  else
    bad "$kind: the reopened session failed"
  fi
}

# Compares two files' samples; notes the result, counts a difference or an unreadable file.
compare() {
  local what=$1 a=$2 b=$3 result status=0 started
  if [ -z "$a" ] || [ -z "$b" ]; then
    bad "$what: not compared, a file is missing"
    return 1
  fi
  started=$(date +%s.%N)
  result=$(python3 "$audio_tool" compare "$a" "$b" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    note "$what: $result ($(elapsed "$started"))"
  else
    bad "$what: $result ($(elapsed "$started"))"
    return 1
  fi
}

main() {
  if [ "${1:-}" = "--self-test" ]; then
    self_test
    return
  fi
  build=${1:-$root/build}
  [ -d "$build" ] || { echo "host-check-product: no build folder $build" >&2; exit 1; }
  build=$(cd "$build" && pwd)
  lua_tool=$(command -v ardour7-lua || true)
  vst_scanner=$(dpkg -L ardour 2>/dev/null | grep -E '/ardour-vst-scanner$' | head -n 1 || true)
  vst3_scanner=$(dpkg -L ardour 2>/dev/null | grep -E '/ardour-vst3-scanner$' | head -n 1 || true)
  if [ -z "$lua_tool" ] || [ -z "$vst_scanner" ] || [ -z "$vst3_scanner" ]; then
    note "SKIP: ardour7-lua or Ardour's scanners are not installed (./build.sh hostcheck installs them)"
    exit "$SKIP"
  fi
  if [ ! -f "$build/product/Corvane.so" ] || [ ! -d "$build/product/Corvane.vst3" ]; then
    echo "host-check-product: no product module in $build/product (build the Corvane target)" >&2
    exit 1
  fi
  local -a render_command=("$root/build.sh" render)
  [ -z "${CORVANE_RENDER:-}" ] || render_command=("$CORVANE_RENDER")

  scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-host-check-product.XXXXXX")
  # Kept when the check fails, so the sessions, exports and outputs it names can be read.
  trap 'status=$?; if [ "$status" -eq 0 ] && [ "$failures" -eq 0 ]; then rm -rf "$scratch"; else echo "host-check-product: outputs kept in $scratch" >&2; fi' EXIT
  home="$scratch/home"
  mkdir -p "$home/.config" "$home/.cache"
  write_export_preset

  local started
  started=$(date +%s.%N)
  input="$scratch/input.wav"
  frames=$(python3 "$audio_tool" generate "$input" --rate "$RATE" --seconds "$SECONDS_OF_INPUT")
  note "input: $frames frames of stereo transients at $RATE Hz ($(elapsed "$started"))"

  started=$(date +%s.%N)
  scan_product || exit 1
  prepare_session || { bad "the session could not be prepared"; exit 1; }
  note "session: a stereo track playing the input, Ardour's block $block frames ($(elapsed "$started"))"

  bare_export || true

  started=$(date +%s.%N)
  local -a sets
  mapfile -t sets < <(render_settings "${SETTINGS[@]}")
  local rendered="$scratch/render.wav" report
  if report=$(cd "$scratch" && "${render_command[@]}" "$input" "$rendered" --quiet --block "$block" "${sets[@]}") \
     && rendered_latency=$(render_latency "$report"); then
    note "render: ${sets[*]} --block $block ($(elapsed "$started")); latency $rendered_latency"
  else
    bad "the render failed; the comparisons with it are left out"
    rendered="" rendered_latency=""
  fi

  session_with_corvane VST2 LXVST "$VST2_CONTROLS"
  session_with_corvane VST3 VST3 "$VST3_CONTROLS"
  local kind first again
  for kind in VST2 VST3; do
    first=$(exported_file "$scratch/export-$kind-1" || true)
    again=$(exported_file "$scratch/export-$kind-2" || true)
    compare "$kind export against the render" "$first" "$rendered" || true
    compare "$kind reopened session's export against its first" "$again" "$first" || true
    # Where the first export differs, this tells a setting that reached the sound late from one
    # that sounds different in the host.
    compare "$kind reopened session's export against the render" "$again" "$rendered" || true
  done
  compare "VST3 export against VST2" "$(exported_file "$scratch/export-VST3-1" || true)" \
    "$(exported_file "$scratch/export-VST2-1" || true)" || true
  # A default reaches both formats as the same value: VST3 lists it, VST2 a new instance reads it.
  local defaults_differ
  if [ ! -s "$scratch/defaults-VST2.txt" ] || [ ! -s "$scratch/defaults-VST3.txt" ]; then
    bad "the defaults Ardour lists: not compared, a list is missing"
  elif defaults_differ=$(diff "$scratch/defaults-VST2.txt" "$scratch/defaults-VST3.txt" | grep '^[<>]' | paste -sd ' '); [ -n "$defaults_differ" ]; then
    bad "the defaults Ardour lists differ between VST2 (<) and VST3 (>), index and value: $defaults_differ"
  else
    note "the defaults Ardour lists: the same over VST2 and VST3 in all $(grep -c . "$scratch/defaults-VST2.txt") rows"
  fi

  # Both formats again with Ardour at a block size the render does not use: their exports must
  # still be the render's. The render at Ardour's size beside them tells a sound that follows the
  # block size (the render against itself differs too) from one that follows the host.
  local other rendered_other="$scratch/render-other.wav"
  other=$(other_block "$block")
  started=$(date +%s.%N)
  if (cd "$scratch" && "${render_command[@]}" "$input" "$rendered_other" --quiet --block "$other" "${sets[@]}" >/dev/null); then
    note "render: ${sets[*]} --block $other ($(elapsed "$started"))"
  else
    bad "the render at $other frames failed; the comparisons with it are left out"
    rendered_other=""
  fi
  session_with_corvane "VST2-$other" LXVST "$VST2_CONTROLS" "$other"
  session_with_corvane "VST3-$other" VST3 "$VST3_CONTROLS" "$other"
  compare "the render at $other frames against the render at $block" "$rendered_other" "$rendered" || true
  for kind in VST2 VST3; do
    first=$(exported_file "$scratch/export-$kind-$other-1" || true)
    again=$(exported_file "$scratch/export-$kind-$other-2" || true)
    compare "$kind export at $other frames against the render at $block" "$first" "$rendered" || true
    compare "$kind reopened session's export at $other frames against the render at $block" "$again" "$rendered" || true
    compare "$kind export at $other frames against the render at $other" "$first" "$rendered_other" || true
    compare "$kind reopened session's export at $other frames against the render at $other" "$again" "$rendered_other" || true
  done

  if [ "$failures" -ne 0 ]; then
    echo "host-check-product: $failures check(s) failed" >&2
    exit 1
  fi
  note "passed"
}

main "$@"
