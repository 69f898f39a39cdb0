#!/usr/bin/env bash
# Corvane's cost inside a real host, beside the peer chains of bench/product/YPeerBench.cpp: one
# Ardour 7 session, played in real time on the Dummy back end by Ardour's headless Lua tool, with
# Corvane (VST2 on one track, VST3 on another), LSP's para-equalizer-x16 then its compressor, and
# ZamEQ2 then ZamCompX2, each on a stereo track of its own playing the same drum-like signal
# (tools/host-check-audio.py). Every plug-in gets the parameter values YPeerBench sets (its
# --settings), so the work is the bench's. What is printed is Ardour's own DSP time of each
# plug-in insert (PluginInsert get_stats: the time of each run call, in µs per cycle), at 256 and
# at 512 frames per cycle, each chain's sum, and Corvane's ratio to the faster peer chain. A paced
# host differs from the bench's tight loop: between two cycles the other tracks and the engine run,
# so cold code and data cost what they cost in a real session.
#
# usage: tools/host-bench.sh [BUILD]   BUILD holds product/Corvane.so, product/Corvane.vst3 and
#                                      bench/YPeerBench (default: build-release, which
#                                      `./build.sh hostbench` builds)
#
# The peers are their Debian packages' Linux VST (VST2) modules, the very files YPeerBench loads
# (lsp-plugins ships no other format in Debian); a peer that is not installed leaves its chain out.
# Corvane's kernels run the tier YDSP_TIER pins, else the processor's best.
# Exit 0 measured, 1 failed, 77 skipped (no Ardour: `./build.sh hostbench` installs it). Ardour runs
# with a scratch HOME and caches of its own; the scratch folder is removed unless the run fails.
set -euo pipefail

readonly SKIP=77
readonly LUA_TIMEOUT=180
readonly RATE=48000
readonly SECONDS_OF_INPUT=24
# Transport rolling before the statistics restart: settings glide in, caches and the disk reader
# settle. Then the measured stretch, which must end before the input does.
readonly WARM_SECONDS=2
readonly MEASURE_SECONDS=15
readonly -a BLOCKS=(256 512)
readonly SESSION_NAME=corvane-bench

# The tracks: name, then its inserts in order as "key|Ardour's plug-in name|type|settings module",
# where the settings module names the module whose YPeerBench settings the insert gets (Corvane's
# VST3 takes those of the VST2 module: the same MultiParameters in the same order).
readonly -a TRACKS=(
  "Corvane VST2;corvane-vst2|Corvane|LXVST|Corvane.so"
  "Corvane VST3;corvane-vst3|Corvane|VST3|Corvane.so"
  "LSP;lsp-eq|Parametric Equalizer x16 Stereo|LXVST|para-equalizer-x16-stereo.so;lsp-comp|Compressor Stereo|LXVST|compressor-stereo.so"
  "Zam;zam-eq|ZamEQ2|LXVST|ZamEQ2-vst.so;zam-comp|ZamCompX2|LXVST|ZamCompX2-vst.so"
)
# Where each peer module comes from: settings module, Debian package.
readonly -a PEER_PACKAGES=(
  "para-equalizer-x16-stereo.so|lsp-plugins-vst"
  "compressor-stereo.so|lsp-plugins-vst"
  "ZamEQ2-vst.so|zam-plugins"
  "ZamCompX2-vst.so|zam-plugins"
)

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
audio_tool="$here/host-check-audio.py"
# shellcheck source=tools/host-ardour-lua.sh
source "$here/host-ardour-lua.sh"

note() { echo "host-bench: $*"; }

fail() {
  echo "host-bench: FAIL: $*" >&2
  exit 1
}

# The value of the last "NAME value" line of text; fails without one.
marker_value() {
  local line
  line=$(printf '%s\n' "$1" | grep -E "^$2 " | tail -n 1 || true)
  [ -n "$line" ] || return 1
  printf '%s\n' "${line#"$2" }"
}

# The installed file of a package whose name ends in /name, if any.
package_file() {
  dpkg -L "$1" 2>/dev/null | grep -E "/$2\$" | head -n 1 || true
}

# The Lua tool (tools/host-ardour-lua.sh) with the modules' folders on its paths.
run_lua() { ardour_lua "$1" HOSTBENCH_DONE "$vst_path" "$scratch/vst3" "host-bench: "; }

scan() { # scanner, module or bundle (an absolute path: the cache keeps it as given)
  (cd "$home" && env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
     LD_LIBRARY_PATH="$(dirname "$1")" timeout 60 "$1" -f "$2" >"$scratch/scan.out" 2>&1) \
    || fail "$(basename "$1") failed on $2; output in $scratch/scan.out"
}

# The tracks whose modules are all there, in TRACKS' order; the peers' folders into vst_path.
select_tracks() {
  local track stage key module package file
  local -a stages
  tracks=()
  for track in "${TRACKS[@]}"; do
    local ok=yes
    IFS=';' read -r -a stages <<<"$track"
    for stage in "${stages[@]:1}"; do
      IFS='|' read -r key _ _ module <<<"$stage"
      [ "$module" = Corvane.so ] && continue
      package=""
      for file in "${PEER_PACKAGES[@]}"; do
        [ "${file%%|*}" = "$module" ] && package=${file#*|}
      done
      local path
      path=$(package_file "$package" "$module")
      if [ -z "$path" ]; then
        note "${stages[0]}: $module is not installed (package $package): the chain is left out"
        ok=no
        break
      fi
      peer_modules+=("$path")
      case ":$vst_path:" in *":$(dirname "$path"):"*) ;; *) vst_path+=":$(dirname "$path")" ;; esac
    done
    [ "$ok" = yes ] && tracks+=("$track")
  done
  return 0
}

# The session with its tracks, each playing the input, no plug-in yet.
prepare_session() {
  local track lua="" name
  for track in "${tracks[@]}"; do
    name=${track%%;*}
    lua+="make_track (\"$name\")
"
  done
  cat >"$scratch/prepare.lua" <<EOF
$(lua_head)
local session = create_session ("$session_dir", "$SESSION_NAME", $RATE)
assert (session, "no session")
local config = session:cfg ()
config:set_native_file_data_format (ARDOUR.SampleFormat.Float)
config:set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)
-- A track's region is a bounce of silence, whose two sources the input is written over afterwards:
-- the Lua tool imports no files.
function make_track (name)
  local track = session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
  assert (track, "no track " .. name)
  local region = track:bounce_range (0, $frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, "input")
  assert (not region:isnil (), "the bounce made no region")
  track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
  for c = 0, 1 do print ("HOSTBENCH_SOURCE " .. c .. " " .. region:source (c):to_filesource ():path ()) end
end
$lua
session:save_state ("", false, false, false, false, false)
close_session ()
print ("HOSTBENCH_DONE")
EOF
  local output
  output=$(run_lua "$scratch/prepare.lua") || return 1
  python3 "$audio_tool" split "$input" "$scratch/left.wav" "$scratch/right.wav"
  local channel path count=0
  while read -r _ channel path; do
    [ -f "$path" ] || fail "the bounce's source $path is missing"
    if [ "$channel" = 0 ]; then cp "$scratch/left.wav" "$path"; else cp "$scratch/right.wav" "$path"; fi
    count=$((count + 1))
  done < <(printf '%s\n' "$output" | grep '^HOSTBENCH_SOURCE ')
  [ "$count" -eq $((2 * ${#tracks[@]})) ] || fail "the session has $count sources for ${#tracks[@]} tracks"
}

# The YPeerBench values of one module as the body of a Lua list, parameter 0 first.
lua_values() {
  awk -v m="$1" '$1 == "setting" && $2 == m { printf "%s%s", (n++ ? ", " : ""), $4 }' "$scratch/settings.txt"
}

# The session at one block size: the inserts added and set, the transport rolled, the statistics
# restarted once it is warm, read after the measured stretch. Prints "HOSTBENCH_STATS key min max
# avg dev" per insert.
measure_script() {
  local block=$1 track stage chains=""
  local -a stages
  for track in "${tracks[@]}"; do
    IFS=';' read -r -a stages <<<"$track"
    chains+="  { track = \"${stages[0]}\", stages = {"
    for stage in "${stages[@]:1}"; do
      local key name type module
      IFS='|' read -r key name type module <<<"$stage"
      chains+=" { key = \"$key\", name = \"$name\", type = ARDOUR.PluginType.$type, values = { $(lua_values "$module") } },"
    done
    chains+=" } },
"
  done
  cat <<EOF
$(lua_head)
assert (AudioEngine:set_buffer_size ($block) == 0, "the engine refused $block frames")
assert (load_session ("$session_dir", "$SESSION_NAME"), "cannot open the session")
assert (Session:get_block_size () == $block, "the session runs " .. Session:get_block_size () .. " frames, not $block")
local chains = {
$chains}
local inserts = {}
for _, chain in ipairs (chains) do
  local track = Session:route_by_name (chain.track):to_track ()
  for k, stage in ipairs (chain.stages) do
    local insert = ARDOUR.LuaAPI.new_plugin (Session, stage.name, stage.type, "")
    assert (not insert:isnil (), stage.name .. " is not in Ardour's plug-in list")
    assert (track:add_processor_by_index (insert, k - 1, nil, true) == 0, chain.track .. " refused " .. stage.name)
    for i, v in ipairs (stage.values) do
      assert (ARDOUR.LuaAPI.set_processor_param (insert, i - 1, v), stage.key .. " has no parameter " .. (i - 1))
    end
    inserts[#inserts + 1] = { key = stage.key, insert = insert, values = stage.values }
  end
end
-- Every value must read back as the bench set it (a float, within its rounding).
for _, e in ipairs (inserts) do
  for i, v in ipairs (e.values) do
    local got = ARDOUR.LuaAPI.get_processor_param (e.insert, i - 1, true)
    assert (math.abs (got - v) <= 1e-6, e.key .. " parameter " .. (i - 1) .. " reads " .. got .. ", set " .. v)
  end
  print ("HOSTBENCH_SET " .. e.key .. " " .. #e.values)
end
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep ($WARM_SECONDS * 1000000)
assert (Session:transport_rolling (), "the transport does not roll")
-- Activating an insert again restarts its statistics (the run calls of the warm-up are left out).
for _, e in ipairs (inserts) do e.insert:deactivate () end
for _, e in ipairs (inserts) do e.insert:activate () end
local from = Session:transport_sample ()
local started = ARDOUR.LuaAPI.monotonic_time ()
ARDOUR.LuaAPI.usleep ($MEASURE_SECONDS * 1000000)
local stats = {}
for _, e in ipairs (inserts) do
  local ok, r = e.insert:to_insert ():get_stats (0, 0, 0, 0)
  assert (ok, e.key .. " has no statistics")
  stats[#stats + 1] = string.format ("HOSTBENCH_STATS %s %d %d %.2f %.2f", e.key, r[1], r[2], r[3], r[4])
end
local frames = Session:transport_sample () - from
local wall = (ARDOUR.LuaAPI.monotonic_time () - started) / 1e6
assert (Session:transport_rolling (), "the transport stopped during the measurement")
for _, line in ipairs (stats) do print (line) end
print (string.format ("HOSTBENCH_PLAYED %d %.3f", frames, wall))
print (string.format ("HOSTBENCH_LOAD %.1f", AudioEngine:get_dsp_load ()))
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
close_session ()
print ("HOSTBENCH_DONE")
EOF
}

# The table: per insert avg, min, max and dev per block size; each chain's sum of averages; the
# ratios of each Corvane insert to the faster peer chain.
print_table() {
  awk -v blocks="${BLOCKS[*]}" '
    BEGIN {
      nb = split(blocks, B, " ")
      label["corvane-vst2"] = "Corvane (VST2)"; label["corvane-vst3"] = "Corvane (VST3)"
      label["lsp-eq"] = "LSP para-equalizer-x16 stereo"; label["lsp-comp"] = "LSP compressor stereo"
      label["zam-eq"] = "ZamEQ2"; label["zam-comp"] = "ZamCompX2"
      chain["lsp-eq"] = chain["lsp-comp"] = "LSP"; chain["zam-eq"] = chain["zam-comp"] = "Zam"
      chainlabel["LSP"] = "  LSP chain (sum)"; chainlabel["Zam"] = "  Zam chain (sum)"
      order = "corvane-vst2 corvane-vst3 lsp-eq lsp-comp zam-eq zam-comp"
    }
    $1 == "HOSTBENCH_STATS" {
      key = $3; seen[key] = 1
      mn[key, $2] = $4; mx[key, $2] = $5; av[key, $2] = $6; dv[key, $2] = $7
      if (key in chain) { sum[chain[key], $2] += $6; has[chain[key]] = 1 }
    }
    function row(name, k,    b, s) {
      s = sprintf("%-32s", name)
      for (b = 1; b <= nb; ++b) s = s sprintf(" %8.1f %6d %6d %6.1f  ", av[k, B[b]], mn[k, B[b]], mx[k, B[b]], dv[k, B[b]])
      print s
    }
    END {
      h1 = sprintf("%-32s", ""); h2 = sprintf("%-32s", "µs per cycle (Ardour get_stats)")
      for (b = 1; b <= nb; ++b) {
        h1 = h1 sprintf(" %-32s", B[b] " frames per cycle")
        h2 = h2 sprintf(" %8s %6s %6s %6s  ", "avg", "min", "max", "dev")
      }
      print h1; print h2
      n = split(order, O, " ")
      for (i = 1; i <= n; ++i) {
        k = O[i]
        if (!(k in seen)) continue
        row(label[k], k)
        if (k == "lsp-comp" || k == "zam-comp") {
          c = chain[k]; s = sprintf("%-32s", chainlabel[c])
          for (b = 1; b <= nb; ++b) s = s sprintf(" %8.1f %22s", sum[c, B[b]], "")
          print s
        }
      }
      for (i = 1; i <= 2; ++i) {
        k = O[i]
        if (!(k in seen)) continue
        s = sprintf("%-32s", label[k] " / faster peer")
        for (b = 1; b <= nb; ++b) {
          best = ""; fastest = 0
          for (c in has) if (best == "" || sum[c, B[b]] < fastest) { best = c; fastest = sum[c, B[b]] }
          if (best == "") s = s sprintf(" %8s %22s", "-", "no peer")
          else s = s sprintf(" %8.2f %-22s", av[k, B[b]] / fastest, " (" best " " sprintf("%.1f", fastest) ")")
        }
        print s
      }
    }' "$1"
}

main() {
  local build=${1:-$root/build-release}
  [ -d "$build" ] || fail "no build folder $build"
  build=$(cd "$build" && pwd)
  lua_tool=$(command -v ardour7-lua || true)
  local vst_scanner vst3_scanner
  vst_scanner=$(package_file ardour ardour-vst-scanner)
  vst3_scanner=$(package_file ardour ardour-vst3-scanner)
  if [ -z "$lua_tool" ] || [ -z "$vst_scanner" ] || [ -z "$vst3_scanner" ]; then
    note "SKIP: ardour7-lua or Ardour's scanners are not installed (./build.sh hostbench installs them)"
    exit "$SKIP"
  fi
  local bench="$build/bench/YPeerBench"
  if [ ! -f "$build/product/Corvane.so" ] || [ ! -d "$build/product/Corvane.vst3" ]; then
    fail "no product module in $build/product (build the Corvane target)"
  fi
  [ -x "$bench" ] || fail "no $bench (build the YPeerBench target)"

  scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-host-bench.XXXXXX")
  # Kept when the run fails, so the outputs it names can be read.
  trap 'status=$?; if [ "$status" -eq 0 ]; then rm -rf "$scratch"; else echo "host-bench: outputs kept in $scratch" >&2; fi' EXIT
  home="$scratch/home"
  session_dir="$scratch/session"
  mkdir -p "$home/.config" "$home/.cache" "$scratch/vst" "$scratch/vst3"

  # Copies of the product, dated back: Ardour trusts a cache entry only when it is newer than the
  # module, and the scanner dates it to the whole second.
  cp "$build/product/Corvane.so" "$scratch/vst/"
  cp -r "$build/product/Corvane.vst3" "$scratch/vst3/"
  local past
  past=$(($(date +%s) - 10))
  find "$scratch/vst" "$scratch/vst3" -exec touch -h -d "@$past" {} +
  vst_path="$scratch/vst"
  peer_modules=()
  select_tracks
  local module
  for module in "$scratch/vst/Corvane.so" "${peer_modules[@]}"; do scan "$vst_scanner" "$module"; done
  scan "$vst3_scanner" "$scratch/vst3/Corvane.vst3"

  # The bench's values, read from the module the session loads.
  "$bench" "$scratch/vst/Corvane.so" --settings >"$scratch/settings.txt" 2>&1 \
    || fail "YPeerBench --settings failed: $(grep -v '^setting ' "$scratch/settings.txt" | head -n 3)"
  # Its notes say a setting did not land; a chain it skipped must be one left out here too.
  if grep -q 'note: ' "$scratch/settings.txt"; then
    fail "YPeerBench could not set every chain: $(grep 'note: ' "$scratch/settings.txt" | head -n 3)"
  fi
  local track stage module
  local -a stages
  for track in "${tracks[@]}"; do
    IFS=';' read -r -a stages <<<"$track"
    for stage in "${stages[@]:1}"; do
      module=${stage##*|}
      grep -q "^setting $module " "$scratch/settings.txt" || fail "YPeerBench gave no settings for $module"
    done
  done

  input="$scratch/input.wav"
  frames=$(python3 "$audio_tool" generate "$input" --rate "$RATE" --seconds "$SECONDS_OF_INPUT")
  prepare_session || fail "the session could not be prepared"

  local block output played load results="$scratch/results.txt"
  : >"$results"
  for block in "${BLOCKS[@]}"; do
    measure_script "$block" >"$scratch/measure-$block.lua"
    output=$(run_lua "$scratch/measure-$block.lua") || fail "the session at $block frames failed"
    played=$(marker_value "$output" HOSTBENCH_PLAYED) || fail "no playing time at $block frames"
    load=$(marker_value "$output" HOSTBENCH_LOAD) || fail "no DSP load at $block frames"
    # The Dummy back end paces the cycles; a session that ran much faster or slower than real time
    # measured something else.
    awk -v f="${played% *}" -v w="${played#* }" -v r="$RATE" 'BEGIN { x = f / (w * r); exit !(x > 0.95 && x < 1.05) }' \
      || fail "at $block frames the session played ${played% *} frames in ${played#* } s: not real time"
    note "$block frames per cycle: ${played% *} frames ($(awk -v f="${played% *}" -v b="$block" 'BEGIN { printf "%d", f / b }') cycles) measured in ${played#* } s, Ardour's DSP load $load %"
    printf '%s\n' "$output" | awk -v b="$block" '$1 == "HOSTBENCH_STATS" { $1 = $1 " " b; print }' >>"$results"
  done

  local tier="the processor's best tier"
  [ -z "${YDSP_TIER:-}" ] || tier="the tier YDSP_TIER=$YDSP_TIER pins"
  note "Ardour $(dpkg-query -W -f='${Version}' ardour 2>/dev/null || echo '?') headless (ardour7-lua), Dummy back end, $RATE Hz;" \
    "${#tracks[@]} stereo tracks rolling ${SECONDS_OF_INPUT} s of drum-like test signal in real time;" \
    "DSP time per insert over ${MEASURE_SECONDS} s after ${WARM_SECONDS} s of warm-up"
  note "peers as Linux VST (VST2) from their Debian packages; Corvane VST2 and VST3 on two tracks of the same session;" \
    "every parameter as YPeerBench --settings gives it; Corvane's kernels at $tier"
  print_table "$results"
}

main "$@"
