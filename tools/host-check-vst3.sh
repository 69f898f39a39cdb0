#!/usr/bin/env bash
# The VST3 check against a real client: Ardour's headless VST3 scanner loads the CorvaneTest bundle
# the way the DAW does when it scans, and its record must describe the class exactly as a host shows
# it. Unit tests use our own fake host; only a real scanner catches what we both got wrong the same way.
# The scanner runs in a scratch HOME with fresh XDG cache and config folders, so neither its cache nor
# the user's settings leak into the result. Exit 77 (skipped) when no scanner is installed.
# usage: tools/host-check-vst3.sh [--product] [build folder]   (default: build-dev in the checkout)
# --product: the product's bundle (product/Corvane.vst3) is scanned too, against its own record.
# Afterwards tools/host-check-vst3-parameters.sh checks the parameter list with the same build.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
with_product=no
if [[ ${1:-} == --product ]]; then
  with_product=yes
  shift
fi
build=${1:-"$root/build-dev"}
test_bundle="$build/tests/CorvaneTest.vst3"
product_bundle="$build/product/Corvane.vst3"

scanner=""
if command -v dpkg >/dev/null 2>&1; then
  scanner=$(dpkg -L ardour 2>/dev/null | grep -E '/ardour-vst3-scanner$' | head -n 1 || true)
fi
if [[ -z "$scanner" || ! -x "$scanner" ]]; then
  echo "host-check-vst3: ardour-vst3-scanner not installed (package ardour): skipped"
  exit 77
fi
if [[ ! -f "$test_bundle/Contents/x86_64-linux/CorvaneTest.so" ]]; then
  echo "host-check-vst3: no bundle at $test_bundle (build the CorvaneTest target first)" >&2
  exit 1
fi
if [[ $with_product == yes && ! -f "$product_bundle/Contents/x86_64-linux/Corvane.so" ]]; then
  echo "host-check-vst3: no bundle at $product_bundle (build the Corvane target first)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One scan: the bundle, the shape (the CorvaneTest module's CORVANE_TEST_SHAPE, empty for the
# default; the product reads none), then the record's expected attributes as name=value pairs.
scan() {
  local bundle=$1 shape=$2
  shift 2
  local home
  home="$scratch/home-$(basename "$bundle" .vst3)-${shape//[^a-z0-9]/_}"
  mkdir -p "$home/cache" "$home/config"
  local output status=0
  output=$(cd "$home" && env HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
           LD_LIBRARY_PATH="$(dirname "$scanner")" CORVANE_TEST_SHAPE="$shape" \
           "$scanner" -v -f "$bundle" 2>&1) || status=$?
  local failed=0
  if [[ $status -ne 0 ]]; then
    echo "host-check-vst3 [$(basename "$bundle") $shape]: the scanner exited with $status" >&2
    failed=1
  fi
  if grep -qiE '(^|[^a-z])error' <<<"$output"; then
    echo "host-check-vst3 [$(basename "$bundle") $shape]: the scanner reported an error" >&2
    failed=1
  fi
  local pair
  for pair in "$@"; do
    if ! grep -qF "${pair%%=*}=\"${pair#*=}\"" <<<"$output"; then
      echo "host-check-vst3 [$(basename "$bundle") $shape]: the record lacks ${pair%%=*}=\"${pair#*=}\"" >&2
      failed=1
    fi
  done
  if [[ $failed -ne 0 ]]; then
    echo "$output" >&2
    return 1
  fi
  echo "host-check-vst3 [$(basename "$bundle") ${shape:-default}]: ok"
}

common=(uid=6F78655770616F724372765443727654 name=CorvaneTest category=Fx version=1.0
        "sdk-version=VST 3.6.5" n_inputs=2 n_outputs=2 n_midi_inputs=0)
result=0
scan "$test_bundle" "" "${common[@]}" n_aux_inputs=0 || result=1
scan "$test_bundle" "inputs=2" "${common[@]}" n_aux_inputs=2 || result=1
if [[ $with_product == yes ]]; then
  # The class id is "oxeWpaorCrvCCrvC" (docs/product.md); the side-chain bus has no channels.
  scan "$product_bundle" "" uid=6F78655770616F724372764343727643 name=Corvane category=Fx version=1.9 \
       "sdk-version=VST 3.6.5" n_inputs=2 n_outputs=2 n_aux_inputs=0 n_midi_inputs=0 || result=1
fi
# Then the parameter list a real client builds from the same bundle.
parameters=0
"$(dirname "$0")/host-check-vst3-parameters.sh" "$build" || parameters=$?
if [[ $parameters -ne 0 && $parameters -ne 77 ]]; then result=1; fi
exit $result
