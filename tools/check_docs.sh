#!/usr/bin/env bash
# The documentation link guard. README.md, the reference pages in docs/ and the README.md of each
# library folder (and of product/) link to each other and to the sources: a page that moves or a
# heading that is renamed leaves links behind that lead nowhere. This names every such link.
#
# Checked: every relative Markdown link, [text](path), [text](path#heading), [text](#heading) and
# the reference form "[name]: path", in README.md, docs/*.md and every README.md below library/,
# product/, tools/, tests/ and bench/. A path is taken from the folder of the file that holds it (a
# path starting with "/" from the checkout's top) and must name an existing file or folder. A
# #heading must name a heading of the target, a Markdown file, by GitHub's anchors: the heading's
# text in lower case, each space a '-', every punctuation character but '-' and '_' dropped, and a
# repeated heading's anchor followed by -1, -2, ... Links with a scheme (http:, https:, mailto:)
# are skipped, and so is whatever stands in code: fenced blocks and `code spans`. Headings are the
# "#" lines outside fenced blocks.
#
# usage: tools/check_docs.sh [source root]   (default: the checkout holding this script)
#        tools/check_docs.sh --self-test     run the guard on a scratch tree it must pass, then fail
# Exit 0 when every link resolves, 1 with one line per broken link ("file:line: link: what is
# missing"), 2 on a bad command.
set -euo pipefail

# The links of one Markdown file, one a line: its line number, a tab, the link's target as written.
links_of() { # file
  awk '
    BEGIN { fence = "" }
    {
      line = $0
      if (fence == "") {
        if (match(line, /^ ? ? ?(```|~~~)/)) { fence = substr(line, RSTART + RLENGTH - 3, 3); next }
      } else {
        if (match(line, /^ ? ? ?(```|~~~)/) && substr(line, RSTART + RLENGTH - 3, 3) == fence) fence = ""
        next
      }
      gsub(/``[^`]*``/, "", line)
      gsub(/`[^`]*`/, "", line)
      # The reference form: [name]: target
      if (match(line, /^ ? ? ?\[[^]]+\]:[ \t]*[^ \t]+/)) {
        target = substr(line, RSTART, RLENGTH)
        sub(/^ ? ? ?\[[^]]+\]:[ \t]*/, "", target)
        print NR "\t" target
        next
      }
      while (match(line, /\]\([^)]*\)/)) {
        target = substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
        sub(/^[ \t]+/, "", target)
        if (substr(target, 1, 1) == "<") {
          sub(/^</, "", target)
          sub(/>.*$/, "", target)
        } else {
          sub(/[ \t].*$/, "", target)  # a title after the path
        }
        if (target != "") print NR "\t" target
      }
    }' "$1"
}

# The anchors of one Markdown file's headings, one a line, as GitHub makes them.
anchors_of() { # file
  awk '
    BEGIN { fence = "" }
    {
      line = $0
      if (fence == "") {
        if (match(line, /^ ? ? ?(```|~~~)/)) { fence = substr(line, RSTART + RLENGTH - 3, 3); next }
      } else {
        if (match(line, /^ ? ? ?(```|~~~)/) && substr(line, RSTART + RLENGTH - 3, 3) == fence) fence = ""
        next
      }
      if (!match(line, /^ ? ? ?#+([ \t]|$)/)) next
      text = substr(line, RLENGTH + 1)
      hashes = line
      sub(/^ */, "", hashes)
      sub(/[^#].*$/, "", hashes)
      if (length(hashes) > 6) next
      sub(/[ \t]+#+[ \t]*$/, "", text)  # the closing sequence
      sub(/^[ \t]+/, "", text)
      sub(/[ \t]+$/, "", text)
      # A link in a heading counts by its text alone.
      while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        part = substr(text, RSTART, RLENGTH)
        sub(/\]\([^)]*\)$/, "", part)
        text = substr(text, 1, RSTART - 1) substr(part, 2) substr(text, RSTART + RLENGTH)
      }
      text = tolower(text)
      anchor = ""
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c ~ /[a-z0-9_-]/) anchor = anchor c
        else if (c == " " || c == "\t") anchor = anchor "-"
        else if (c ~ /[[:punct:][:cntrl:]]/) continue
        else anchor = anchor c  # bytes of other letters, kept as GitHub keeps letters
      }
      if (anchor in seen) { seen[anchor]++; print anchor "-" seen[anchor] } else { seen[anchor] = 0; print anchor }
    }' "$1"
}

# %20 and its kind as the bytes they stand for.
decoded() { # text
  local text=$1
  if [[ $text == *%[0-9A-Fa-f][0-9A-Fa-f]* ]]; then
    printf '%b' "$(sed -E 's/%([0-9A-Fa-f]{2})/\\x\1/g' <<<"$text")"
  else
    printf '%s' "$text"
  fi
}

# The Markdown files the guard reads, relative to the root, one a line.
doc_files() {
  [ -f README.md ] && echo README.md
  if [ -d docs ]; then find docs -maxdepth 1 -type f -name '*.md' | sort; fi
  local folder
  for folder in library product tools tests bench; do
    if [ -d "$folder" ]; then find "$folder" -type f -name README.md | sort; fi
  done
}

check_tree() { # root
  local root
  root=$(cd "$1" && pwd)
  cd "$root"
  local -A anchors=()
  local file line link path fragment base target shown status=0 files=0 count=0 skipped=0
  while IFS= read -r file; do
    files=$((files + 1))
    while IFS=$'\t' read -r line link; do
      # Absolute URLs (http:, https:, mailto: and any other scheme) are not ours to check.
      if [[ $link =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]]; then
        skipped=$((skipped + 1))
        continue
      fi
      count=$((count + 1))
      path=${link%%#*}
      fragment=""
      [[ $link == *"#"* ]] && fragment=${link#*#}
      path=$(decoded "$path")
      fragment=$(decoded "$fragment")
      if [ -z "$path" ]; then
        target=$file
      elif [[ $path == /* ]]; then
        target=${path#/}
      else
        base=$(dirname "$file")
        target=$base/$path
      fi
      shown=$(realpath -m --relative-to="$root" "$root/$target")
      if [ ! -e "$root/$target" ]; then
        echo "$file:$line: $link: no file or folder $shown" >&2
        status=1
        continue
      fi
      [ -n "$fragment" ] || continue
      if [ ! -f "$root/$target" ] || [[ ! ${target,,} =~ \.(md|markdown)$ ]]; then
        echo "$file:$line: $link: $shown is not a Markdown file, so it has no heading #$fragment" >&2
        status=1
        continue
      fi
      if [ -z "${anchors[$shown]+set}" ]; then
        anchors[$shown]=$'\n'"$(anchors_of "$root/$target")"$'\n'
      fi
      if [[ ${anchors[$shown]} != *$'\n'"$fragment"$'\n'* ]]; then
        echo "$file:$line: $link: no heading #$fragment in $shown" >&2
        status=1
      fi
    done < <(links_of "$file")
  done < <(doc_files)
  if [ $status -eq 0 ]; then
    echo "check_docs: all $count relative links in $files Markdown files resolve ($skipped absolute URLs skipped)"
  fi
  return $status
}

# The guard on a scratch tree: first with links that all resolve (a file, a heading with
# punctuation, the file's own heading, a folder; an absolute URL and a link in a code block that
# must be left alone), then with one broken link to a missing file and one to a missing heading.
# Both runs are shown.
self_test() {
  local script scratch out code status=0
  script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  mkdir -p "$scratch/docs" "$scratch/library/core/text"
  cat >"$scratch/README.md" <<'EOF'
# Scratch

## Links

See [the guide](docs/guide.md#the-render-tool-step-2), [this page](#links), the
[core folder](library/core/) and [its map](library/core/README.md). The web is
[skipped](https://example.com/missing.md) and so is [mail](mailto:nobody@example.com).

```
[code, not a link](nowhere.md)
```
EOF
  printf '# Guide\n\n## The `render` tool, step 2\n\nText.\n' >"$scratch/docs/guide.md"
  printf '# library/core\n\nBack to the [top](../../README.md#scratch).\n' >"$scratch/library/core/README.md"
  run() { # what was run, the expected exit code
    code=0
    out=$("$script" "$scratch" 2>&1) || code=$?
    echo "check_docs self-test: $1: exit $code"
    printf '%s\n' "$out" | sed 's/^/    /'
    if [ "$code" -ne "$2" ]; then
      echo "check_docs self-test: expected exit $2" >&2
      status=1
    fi
  }
  expect_line() { # text the output must hold
    if ! grep -qF -- "$1" <<<"$out"; then
      echo "check_docs self-test: expected a line naming '$1'" >&2
      status=1
    fi
  }
  run "a tree whose links all resolve" 0
  printf '\nA [broken link](docs/missing.md) and a [lost heading](docs/guide.md#usage).\n' >>"$scratch/README.md"
  run "the same tree with a link to a missing file and one to a missing heading" 1
  expect_line "README.md:13: docs/missing.md: no file or folder docs/missing.md"
  expect_line "README.md:13: docs/guide.md#usage: no heading #usage in docs/guide.md"
  [ $status -eq 0 ] && echo "check_docs self-test: passed"
  return $status
}

case "${1:-}" in
  --self-test)
    self_test ;;
  -*)
    echo "usage: $0 [source root] | --self-test" >&2
    exit 2 ;;
  *)
    check_tree "${1:-"$(cd "$(dirname "$0")/.." && pwd)"}" ;;
esac
