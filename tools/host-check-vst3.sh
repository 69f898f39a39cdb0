#!/usr/bin/env bash
# The VST3 check against a real client: Ardour's headless VST3 scanner loads the CorvaneTest bundle
# the way the DAW does when it scans, and its record must describe the class exactly as a host shows
# it. Unit tests use our own fake host; only a real scanner catches what we both got wrong the same way.
# The scanner runs in a scratch HOME with fresh XDG cache and config folders, so neither its cache nor
# the user's settings leak into the result. Exit 77 (skipped) when no scanner is installed.
# usage: tools/host-check-vst3.sh [build folder]   (default: build-dev in the checkout)
# Afterwards tools/host-check-vst3-parameters.sh checks the parameter list with the same build.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build=${1:-"$root/build-dev"}
bundle="$build/tests/CorvaneTest.vst3"

scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner=$(dpkg -L ardour 2>/dev/null | grep -E '/ardour-vst3-scanner$' | head -n 1 || true)
fi
if [[ -z "$scanner" || ! -x "$scanner" ]]; then
  echo "host-check-vst3: ardour-vst3-scanner not installed (package ardour): skipped"
  exit 77
fi
if [[ ! -f "$bundle/Contents/x86_64-linux/CorvaneTest.so" ]]; then
  echo "host-check-vst3: no bundle at $bundle (build the CorvaneTest target first)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One scan: shape (the CorvaneTest module's CORVANE_TEST_SHAPE, empty for the default), then the
# record's expected attributes as name=value pairs.
scan() {
  local shape=$1
  shift
  local home="$scratch/home-${shape//[^a-z0-9]/_}"
  mkdir -p "$home/cache" "$home/config"
  local output status=0
  output=$(cd "$home" && env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
           LD_LIBRARY_PATH="$(dirname "$scanner")" CORVANE_TEST_SHAPE="$shape" \
           "$scanner" -v -f "$bundle" 2>&1) || status=$?
  local failed=0
  if [[ $status -ne 0 ]]; then
    echo "host-check-vst3 [$shape]: the scanner exited with $status" >&2
    failed=1
  fi
  if grep -qiE '(^|[^a-z])error' <<<"$output"; then
    echo "host-check-vst3 [$shape]: the scanner reported an error" >&2
    failed=1
  fi
  local pair
  for pair in "$@"; do
    if ! grep -qF "${pair%%=*}=\"${pair#*=}\"" <<<"$output"; then
      echo "host-check-vst3 [$shape]: the record lacks ${pair%%=*}=\"${pair#*=}\"" >&2
      failed=1
    fi
  done
  if [[ $failed -ne 0 ]]; then
    echo "$output" >&2
    return 1
  fi
  echo "host-check-vst3 [${shape:-default}]: ok"
}

common=(uid=6F78655770616F724372765443727654 name=CorvaneTest category=Fx version=1.0
        "sdk-version=VST 3.6.5" n_inputs=2 n_outputs=2 n_midi_inputs=0)
result=0
scan "" "${common[@]}" n_aux_inputs=0 || result=1
scan "inputs=2" "${common[@]}" n_aux_inputs=2 || result=1
# Then the parameter list a real client builds from the same bundle.
parameters=0
"$(dirname "$0")/host-check-vst3-parameters.sh" "$build" || parameters=$?
if [[ $parameters -ne 0 && $parameters -ne 77 ]]; then result=1; fi
exit $result
