#!/usr/bin/env bash
# Puts a built Corvane where hosts look for plug-ins, or takes it away again: the module Corvane.so
# into the VST2 folder and the bundle Corvane.vst3 into the VST3 folder, for the user (~/.vst,
# ~/.vst3) or, with --system, for every user (/usr/local/lib/vst, /usr/local/lib/vst3; DESTDIR is
# put in front of those, as packaging tools expect). The notice of what the module carries
# (product/NOTICE.txt: the Roboto fonts' Apache-2.0 terms ask for it with every copy) goes beside
# each copy: Corvane.NOTICE.txt beside Corvane.so, and Contents/Resources/NOTICE.txt in the bundle.
#
# usage: tools/install.sh install [--system] BUILD_DIR   copy BUILD_DIR/product/Corvane.so and
#                                                        BUILD_DIR/product/Corvane.vst3
#        tools/install.sh uninstall [--system]           remove exactly what install puts there,
#                                                        the notices included
#        tools/install.sh --self-test                    both, against a scratch HOME and DESTDIR
#
# An older copy is replaced whole: the new one is copied beside it under a hidden name and then
# renamed into place, so a host that scans meanwhile finds the old module or the new one, never half
# of one. Prints each path it wrote or removed.
set -euo pipefail

readonly MODULE=Corvane.so
readonly BUNDLE=Corvane.vst3
readonly NOTICE_BESIDE=Corvane.NOTICE.txt
# The notice is the tree's own, found from this script: a build folder holds no copy of it.
NOTICE_SOURCE=$(cd "$(dirname "$0")/.." && pwd)/product/NOTICE.txt
readonly NOTICE_SOURCE

usage() {
  echo "usage: $0 install [--system] BUILD_DIR | uninstall [--system] | --self-test" >&2
  exit 2
}

# The two folders, one a line: VST2, then VST3.
folders() { # system (0 or 1)
  if [ "$1" = 1 ]; then
    printf '%s\n' "${DESTDIR:-}/usr/local/lib/vst" "${DESTDIR:-}/usr/local/lib/vst3"
  else
    [ -n "${HOME:-}" ] || { echo "install: HOME is not set" >&2; exit 1; }
    printf '%s\n' "$HOME/.vst" "$HOME/.vst3"
  fi
}

# Copies source (a file or a folder) to destination through a hidden copy in the same folder, then
# renames it into place. A folder cannot be renamed over another, so the old one steps aside first
# and goes once the new one stands.
# With a notice, a folder gets it as Contents/Resources/NOTICE.txt before it is renamed into place.
replace_whole() { # source destination [notice]
  local source=$1 destination=$2 notice=${3:-} folder name staged retired
  folder=$(dirname "$destination")
  name=$(basename "$destination")
  staged="$folder/.$name.new.$$"
  retired="$folder/.$name.old.$$"
  rm -rf "$staged" "$retired"
  cp -R "$source" "$staged"
  if [ -n "$notice" ]; then
    mkdir -p "$staged/Contents/Resources"
    cp "$notice" "$staged/Contents/Resources/NOTICE.txt"
  fi
  if [ -d "$staged" ]; then
    if [ -e "$destination" ]; then mv "$destination" "$retired"; fi
    mv "$staged" "$destination"
    rm -rf "$retired"
  else
    mv -f "$staged" "$destination"
  fi
}

install_into() { # system build_dir
  local system=$1 build=$2 vst vst3
  local module="$build/product/$MODULE" bundle="$build/product/$BUNDLE"
  [ -f "$module" ] || { echo "install: $module is missing: build the product first" >&2; exit 1; }
  [ -f "$bundle/Contents/x86_64-linux/$MODULE" ] || { echo "install: $bundle is missing or incomplete" >&2; exit 1; }
  [ -f "$NOTICE_SOURCE" ] || { echo "install: $NOTICE_SOURCE is missing" >&2; exit 1; }
  { read -r vst; read -r vst3; } < <(folders "$system")
  mkdir -p "$vst" "$vst3"
  replace_whole "$module" "$vst/$MODULE"
  echo "installed $vst/$MODULE"
  replace_whole "$NOTICE_SOURCE" "$vst/$NOTICE_BESIDE"
  echo "installed $vst/$NOTICE_BESIDE"
  replace_whole "$bundle" "$vst3/$BUNDLE" "$NOTICE_SOURCE"
  echo "installed $vst3/$BUNDLE"
}

uninstall_from() { # system
  local system=$1 vst vst3 path
  { read -r vst; read -r vst3; } < <(folders "$system")
  for path in "$vst/$MODULE" "$vst/$NOTICE_BESIDE" "$vst3/$BUNDLE"; do
    if [ -e "$path" ]; then
      rm -rf "$path"
      echo "removed $path"
    else
      echo "not installed: $path"
    fi
  done
}

# Both commands against a scratch home and a scratch DESTDIR, with a made-up build: what lands
# where, that a second install replaces the first, that uninstall leaves a neighbour alone.
self_test() {
  local scratch script status=0
  script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  local build="$scratch/build"
  mkdir -p "$build/product/$BUNDLE/Contents/x86_64-linux" "$scratch/home/.vst"
  make_build() { # content
    printf '%s' "$1" >"$build/product/$MODULE"
    printf '%s' "$1" >"$build/product/$BUNDLE/Contents/x86_64-linux/$MODULE"
  }
  check() { # what, condition...
    local what=$1
    shift
    if ! "$@"; then
      echo "install self-test: $what" >&2
      status=1
    fi
  }
  holds() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }
  nothing_hidden() { [ -z "$(find "$1" -name '.Corvane*' -print -quit)" ]; }
  echo neighbour >"$scratch/home/.vst/Other.so"
  make_build one
  HOME="$scratch/home" "$script" install "$build" >"$scratch/out"
  check "the module is in ~/.vst" holds "$scratch/home/.vst/$MODULE" one
  check "the bundle is in ~/.vst3" holds "$scratch/home/.vst3/$BUNDLE/Contents/x86_64-linux/$MODULE" one
  check "install names both paths" grep -q "installed $scratch/home/.vst3/$BUNDLE" "$scratch/out"
  check "the notice is beside the module" cmp -s "$NOTICE_SOURCE" "$scratch/home/.vst/$NOTICE_BESIDE"
  check "the notice is in the bundle's Resources" cmp -s "$NOTICE_SOURCE" "$scratch/home/.vst3/$BUNDLE/Contents/Resources/NOTICE.txt"
  make_build two
  echo stale >"$scratch/home/.vst3/$BUNDLE/Contents/stale"
  HOME="$scratch/home" "$script" install "$build" >/dev/null
  check "a second install replaces the module" holds "$scratch/home/.vst/$MODULE" two
  check "a second install replaces the bundle whole" \
    bash -c "[ ! -e '$scratch/home/.vst3/$BUNDLE/Contents/stale' ]"
  check "no staged or retired copy is left" nothing_hidden "$scratch/home"
  HOME="$scratch/home" "$script" uninstall >"$scratch/out"
  check "uninstall removes the module" bash -c "[ ! -e '$scratch/home/.vst/$MODULE' ]"
  check "uninstall removes the bundle" bash -c "[ ! -e '$scratch/home/.vst3/$BUNDLE' ]"
  check "uninstall removes the notice" bash -c "[ ! -e '$scratch/home/.vst/$NOTICE_BESIDE' ]"
  check "uninstall leaves other plug-ins" holds "$scratch/home/.vst/Other.so" neighbour
  check "uninstall names what it removed" grep -q "removed $scratch/home/.vst/$MODULE" "$scratch/out"
  HOME="$scratch/home" DESTDIR="$scratch/root" "$script" install --system "$build" >/dev/null
  check "--system installs under /usr/local/lib/vst" holds "$scratch/root/usr/local/lib/vst/$MODULE" two
  check "--system installs under /usr/local/lib/vst3" \
    holds "$scratch/root/usr/local/lib/vst3/$BUNDLE/Contents/x86_64-linux/$MODULE" two
  check "--system puts the notice beside both copies" bash -c \
    "cmp -s '$NOTICE_SOURCE' '$scratch/root/usr/local/lib/vst/$NOTICE_BESIDE' && cmp -s '$NOTICE_SOURCE' '$scratch/root/usr/local/lib/vst3/$BUNDLE/Contents/Resources/NOTICE.txt'"
  check "--system leaves the home alone" bash -c "[ ! -e '$scratch/home/.vst/$MODULE' ]"
  HOME="$scratch/home" DESTDIR="$scratch/root" "$script" uninstall --system >/dev/null
  check "--system uninstall removes both and the notice" \
    bash -c "[ ! -e '$scratch/root/usr/local/lib/vst/$MODULE' ] && [ ! -e '$scratch/root/usr/local/lib/vst3/$BUNDLE' ] && [ ! -e '$scratch/root/usr/local/lib/vst/$NOTICE_BESIDE' ]"
  rm "$build/product/$MODULE"
  if HOME="$scratch/home" "$script" install "$build" >/dev/null 2>"$scratch/err"; then
    check "install without a built module fails" false
  fi
  check "the failure names the missing module" grep -q "$MODULE is missing" "$scratch/err"
  [ $status -eq 0 ] && echo "install self-test: passed"
  return $status
}

command=${1:-}
[ $# -gt 0 ] && shift
system=0
args=()
for argument in "$@"; do
  case "$argument" in
    --system) system=1 ;;
    *) args+=("$argument") ;;
  esac
done
case "$command" in
  install) [ ${#args[@]} -eq 1 ] || usage; install_into "$system" "${args[0]}" ;;
  uninstall) [ ${#args[@]} -eq 0 ] || usage; uninstall_from "$system" ;;
  --self-test) self_test ;;
  *) usage ;;
esac
