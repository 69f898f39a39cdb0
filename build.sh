#!/usr/bin/env bash
# Build driver: ./build.sh deps|build|test|sanitize|tsan|release|bench|fuzz|hostcheck|render|gallery|screenshot|peers|guibench|hostbench|hotorder|install|uninstall
set -euo pipefail
# The caller's folder: render resolves its files against it, not against the checkout.
CALLER=$(pwd)
cd "$(dirname "$0")"
ROOT=$(pwd)
# Parallel jobs for builds and test runs: JOBS from the environment, else every core.
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Every Debian package the build needs; later work adds to this one list.
PACKAGES=(
  cmake ninja-build g++ make binutils lld python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  clang libclang-rt-14-dev
  ccache locales
  libflac-dev libmad0-dev pkg-config
  fonts-roboto-unhinted
  libx11-dev libxext-dev libxtst-dev xvfb xauth
  libgl-dev libglx-dev libgl1-mesa-dri libglx-mesa0 libglew-dev
)

# The real host of the host check (Debian's ardour, 7.3 on bookworm). Only ./build.sh hostcheck
# and hostbench add it to what deps installs: deps, test and .ci/run never pull a whole DAW in.
HOSTCHECK_PACKAGES=(ardour)
# The peer plug-ins of the cost comparison; only ./build.sh peers and hostbench install them.
PEER_PACKAGES=(zam-plugins lsp-plugins-vst)
EXTRA_PACKAGES=()

deps() {
  local missing=()
  for p in "${PACKAGES[@]}" "${EXTRA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # A comma-decimal locale, so the tests can prove number texts ignore the process locale.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || true
  fi
}

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
}

run_release_tool() { # tool, its arguments: builds tools/<tool> in Release (build-release/), silently
  # unless the build fails, and runs it from the caller's folder.
  local tool=$1 log
  shift
  deps
  log=$(mktemp)
  if ! { configure build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j "$JOBS" --target "$tool"; } >"$log" 2>&1; then
    cat "$log" >&2; rm -f "$log"; exit 1
  fi
  rm -f "$log"
  cd "$CALLER"
  exec "$ROOT/build-release/tools/$tool/$tool" "$@"
}

run_tests() { # dir [environment for the X11 pass...]
  # Everything but the X11 and OpenGL tests, then those on a virtual X server of their own (xvfb-run
  # -a picks a free display number, so parallel runs do not meet). One at a time: they read back
  # pixels that another test's window would cover, and one sets the server's resources. Their waits
  # are bounded; the timeout is the last guard against a hang. The screen holds the product's editor
  # at the largest size its test gives it (the server has no pixels off the screen to read back).
  (cd "$ROOT/$1" && ctest --output-on-failure -j "$JOBS" --timeout 600 -LE 'x11|gl')
  local dir=$1; shift
  (cd "$ROOT/$dir" && env "$@" xvfb-run -a -s "-screen 0 2048x2048x24" \
     ctest --output-on-failure -j 1 --timeout 120 -L 'x11|gl')
}

guards() { # dir: the layer guard on the sources, the tier guards on the built objects, the links of
  # the docs, the threaded labels of the tests
  "$ROOT/tools/check_layers.sh" "$ROOT"
  python3 "$ROOT/tools/check_threaded.py" "$ROOT"
  if [ -x "$ROOT/tools/check_tiers.sh" ]; then
    "$ROOT/tools/check_tiers.sh" "$ROOT/$1"
  fi
  "$ROOT/tools/check_docs.sh" "$ROOT"
}

cmd=${1:-test}
case "$cmd" in
  deps)
    deps ;;
  build)
    deps
    configure build -DCMAKE_BUILD_TYPE=RelWithAssert
    cmake --build build -j "$JOBS" ;;
  test)
    deps
    configure build -DCMAKE_BUILD_TYPE=RelWithAssert
    cmake --build build -j "$JOBS"
    guards build
    run_tests build ;;
  sanitize)
    deps
    configure build-sanitize -DCMAKE_BUILD_TYPE=RelWithAssert -DCORVANE_SANITIZE=ON -DCORVANE_BENCH=OFF
    cmake --build build-sanitize -j "$JOBS"
    # intercept_tls_get_addr=0: the leak checker keeps its own record of each module's dynamic TLS,
    # and after the module tests unload a plug-in module that record can point at a freed vector, so
    # the final leak scan crashes instead of reporting. Leaks are still found everywhere else.
    # llvmpipe renders on the calling thread alone (LP_NUM_THREADS=0), and Mesa's own process-wide
    # allocations are left out of the leak report by library name (tools/lsan-mesa.supp).
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$ROOT/tools/lsan-mesa.supp" LP_NUM_THREADS=0 run_tests build-sanitize \
      LD_PRELOAD="$ROOT/build-sanitize/tests/libcorvane_no_dlclose.so" \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:verify_asan_link_order=0 ;;
  tsan)
    # ThreadSanitizer over the tests labelled "threaded" (the list is in tests/CMakeLists.txt); first
    # the guard that every test starting a thread has that label.
    deps
    python3 "$ROOT/tools/check_threaded.py" "$ROOT"
    configure build-tsan -DCMAKE_BUILD_TYPE=RelWithAssert -DCORVANE_TSAN=ON -DCORVANE_BENCH=OFF
    cmake --build build-tsan -j "$JOBS"
    # The g++ 12 runtime knows only the usual address layout; on kernels with more mmap randomisation
    # it stops with "unexpected memory mapping", so the tests run without randomisation where allowed.
    norandom=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "${norandom[@]}" \
      ctest --test-dir "$ROOT/build-tsan" --output-on-failure -j "$JOBS" --timeout 600 -L threaded ;;
  release)
    # What a user gets from a plain Release configuration: everything, tests and benchmarks included,
    # must build at -O3 with -Werror. Nothing runs.
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" ;;
  bench)
    deps
    configure build-bench -DCMAKE_BUILD_TYPE=Release
    cmake --build build-bench -j "$JOBS" --target corvane_bench
    shift || true
    "$ROOT/build-bench/bench/corvane_bench" "$@" ;;
  fuzz)
    deps
    configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithAssert -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
      -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF
    # Only the fuzz targets and what they link: the tests are built and run by the other stages.
    cmake --build build-fuzz -j "$JOBS" --target corvane_fuzz_targets
    if [ -x "$ROOT/tools/run_fuzzers.sh" ]; then "$ROOT/tools/run_fuzzers.sh" "$ROOT/build-fuzz"; fi ;;
  hostcheck)
    # The CorvaneTest module through Ardour's own scanners and plug-in list, then the product module:
    # its records, and its sessions exported against ./build.sh render (tools/host-check.sh).
    EXTRA_PACKAGES=("${HOSTCHECK_PACKAGES[@]}")
    deps
    configure build -DCMAKE_BUILD_TYPE=RelWithAssert
    cmake --build build -j "$JOBS" --target CorvaneTest Corvane
    "$ROOT/tools/host-check.sh" --product "$ROOT/build/tests/CorvaneTest.so" ;;
  peers)
    # Corvane beside the peer plug-ins (bench/product/YPeerBench.cpp), all in Release.
    EXTRA_PACKAGES=("${PEER_PACKAGES[@]}")
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" --target Corvane YPeerBench
    "$ROOT/build-release/bench/YPeerBench" "$ROOT/build-release/product/Corvane.so" ;;
  guibench)
    # The editor's CPU, first paint and memory under a real-time host on X (Xvfb when there is no
    # display), Corvane with each drawer and the peers' VST2 editors where their Debian packages are
    # installed (tools/gui-bench.sh). In Release, as peers builds it; extra NAME=MODULE.so columns
    # as given.
    shift
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" --target Corvane guibench
    "$ROOT/tools/gui-bench.sh" "$ROOT/build-release" "$@" ;;
  hostbench)
    # The same chains inside Ardour: one session played in real time on the Dummy back end at 256
    # and 512 frames, Ardour's own DSP time of each plug-in side by side, Corvane as VST2 and as
    # VST3 (tools/host-bench.sh). In Release, as peers builds it.
    EXTRA_PACKAGES=("${HOSTCHECK_PACKAGES[@]}" "${PEER_PACKAGES[@]}")
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" --target Corvane YPeerBench
    "$ROOT/tools/host-bench.sh" "$ROOT/build-release" ;;
  hotorder)
    # The list of functions a block runs, which the link of Corvane.so lays together
    # (product/module/Corvane.order), written afresh by tools/hot-order.py from callgrind runs of the
    # Release render tool and YPeerBench. Run it when the block path's functions change much.
    EXTRA_PACKAGES=(valgrind)
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" --target Corvane render YPeerBench
    python3 "$ROOT/tools/hot-order.py" "$ROOT/build-release"
    # The module is linked again in the new order.
    cmake --build build-release -j "$JOBS" --target Corvane ;;
  install)
    # The product module in Release, copied where hosts look for plug-ins (tools/install.sh): the
    # user's ~/.vst and ~/.vst3, or with --system /usr/local/lib/vst and /usr/local/lib/vst3.
    shift
    deps
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$JOBS" --target Corvane
    "$ROOT/tools/install.sh" install "$@" "$ROOT/build-release" ;;
  uninstall)
    # Removes exactly what install put there.
    shift
    "$ROOT/tools/install.sh" uninstall "$@" ;;
  gallery)
    # The default style's gallery: every standard control kind in each state at size factors 1.0,
    # 1.5 and 2.0, one PNG per factor in DIR (default gallery-out/, in the caller's folder); with a
    # display also the same windows through the X11 back end. Built in Release (build-release/),
    # silently unless the build fails.
    shift
    run_release_tool gallery "$@" ;;
  screenshot)
    # The product's editor opened headless as a host opens it, written as a PNG (OUT.png, default
    # corvane-editor.png in the caller's folder); with --all [DIR] one PNG per style combination,
    # bypassed and not (DIR default screenshots/); with --preset NAME [OUT.png] a preset loaded
    # first (also before --all); --scale PERCENT first paints the editor at that share of its size.
    # Built in Release (build-release/), silently unless the build fails.
    shift
    run_release_tool screenshot "$@" ;;
  render)
    # A file (or the built-in test signal) through Corvane, offline: the render program, built in
    # Release (build-release/) when it is missing or out of date, run in the caller's folder with the
    # arguments as given (no shell sees them). The build speaks only when it fails.
    deps
    log=$(mktemp)
    if ! { configure build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j "$JOBS" --target render; } >"$log" 2>&1; then
      cat "$log" >&2; rm -f "$log"; exit 1
    fi
    rm -f "$log"
    shift
    cd "$CALLER"
    exec "$ROOT/build-release/tools/render/render" "$@" ;;
  *)
    echo "usage: $0 deps|build|test|sanitize|tsan|release|bench|fuzz|hostcheck|render|gallery|screenshot|peers|guibench|hostbench|hotorder|install|uninstall" >&2; exit 2 ;;
esac
