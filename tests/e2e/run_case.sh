#!/usr/bin/env bash
# Runs one row of the end-to-end table as a real skelder process and compares what it leaves:
# standard output byte for byte (and well-formed when it is XML), the exit status, and the
# files the row names.
#
#   run_case.sh --table FILE --name NAME --skelder PROGRAM --source DIR --scratch DIR [--simhost PROGRAM]
set -uo pipefail

simhost=""
while [ $# -gt 0 ]; do
  case "$1" in
    --table) table=$2 ;;
    --name) name=$2 ;;
    --skelder) skelder=$2 ;;
    --source) source=$2 ;;
    --scratch) scratch=$2 ;;
    --simhost) simhost=$2 ;;
    *) echo "run_case: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
here=$(dirname "$table")

fail() { echo "FAIL $name: $*" >&2; exit 1; }
trim() { local t=$1; t=${t#"${t%%[![:space:]]*}"}; printf '%s' "${t%"${t##*[![:space:]]}"}"; }
# Splits a text into words like a shell line (blanks separate, quotes group), into the array
# named by $1, without running anything (the line end lets xargs keep a last empty word '').
split_words() {
  local -n into=$1
  into=()
  [ -n "$(trim "$2")" ] || return 0
  mapfile -d '' into < <(printf '%s\n' "$2" | xargs printf '%s\0') || fail "bad quoting in: $2"
}

row=$(grep -E "^${name//./\\.}[[:space:]]*\|" "$table")
[ "$(printf '%s\n' "$row" | wc -l)" -eq 1 ] && [ -n "$row" ] || fail "no single row named $name in $table"
IFS='|' read -r _ host input stdout status files words <<<"$row"
host=$(trim "$host"); input=$(trim "$input"); stdout=$(trim "$stdout")
status=$(trim "$status"); files=$(trim "$files")
split_words argv "$words"
# Leading NAME=value words set the process's environment, as on a shell line (PWD=/tmp: the
# process runs as if started from the host's /tmp).
assignments=()
bound=()
planted=()
traced=()
while [ ${#argv[@]} -gt 0 ] && [[ ${argv[0]} =~ ^([A-Z_][A-Z0-9_]*|seconds|planted|traced)= ]]; do
  if [[ ${argv[0]} =~ ^seconds=([0-9]+)$ ]]; then
    bound=(timeout "${BASH_REMATCH[1]}")
  elif [[ ${argv[0]} =~ ^seconds= ]]; then
    fail "bad bound ${argv[0]}"
  elif [[ ${argv[0]} =~ ^planted= ]]; then
    folder=${argv[0]#planted=}
    [[ $folder =~ ^[^/] && ! $folder =~ (^|/)\.\.(/|$) ]] || fail "bad folder ${argv[0]} (a path below the root)"
    planted+=("$folder")
  elif [[ ${argv[0]} =~ ^traced=([0-9]+):(.+)$ ]]; then
    traced+=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
  elif [[ ${argv[0]} =~ ^traced= ]]; then
    fail "bad trace count ${argv[0]}"
  else
    assignments+=("${argv[0]}")
  fi
  argv=("${argv[@]:1}")
done

mkdir -p "$scratch"
work=$(mktemp -d "$scratch/$name.XXXXXX") || fail "no scratch folder"
root=$work/root
# The semaphore sets a host description plants outlive the folder unless they are removed.
cleanup() {
  if [ -n "$simhost" ] && [ -f "$root/sim/host.json" ] && grep -q '"sem_sets"' "$root/sim/host.json"; then
    "$simhost" clean "$root" >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$root"
if [ "$host" != none ]; then
  [ -d "$source/$host" ] || fail "no host folder $host"
  cp -a "$source/$host/." "$root/"
  if [ -f "$root/sim/host.json" ] && [ -n "$simhost" ]; then
    "$simhost" build "$root" >"$work/simhost.log" 2>&1 || { cat "$work/simhost.log" >&2; fail "skelder-simhost build failed"; }
  fi
fi
# A folder another user made before any run (uid and gid 65534, as "nobody" of a real host).
for folder in "${planted[@]}"; do
  mkdir -p "$root/$folder" && chown 65534:65534 "$root/$folder" || fail "cannot plant $folder (the tests run as root)"
done
stdin=/dev/null
[ "$input" = - ] || stdin=$here/input/$input

# Only the test runner sets SKELDER_PROMPT_WAIT_MS: it shortens the waits at the end of input.
# An input with steps of the runner ("!" lines) is fed line by line by session_steps.py.
steps=()
if [ "$stdin" != /dev/null ] && grep -q '^!' "$stdin"; then
  steps=(python3 "$here/session_steps.py" "$stdin" "$root" "$simhost" --)
fi
run_skelder() {
  (cd "$root" && exec "${bound[@]}" env -u DEBUG_LEVEL SKELDER_HOST_ROOT="$root" SKELDER_PROMPT_WAIT_MS=1 \
    "${assignments[@]}" "${steps[@]}" "$skelder" "$@" <"$stdin" >>"$work/stdout" 2>>"$work/stderr")
}
# The runs of the row, separated by the word ";;"; each must end with the row's status.
: >"$work/stdout"
: >"$work/stderr"
ok=1
run=()
for word in "${argv[@]}" ";;"; do
  if [ "$word" != ";;" ]; then
    run+=("$word")
    continue
  fi
  run_skelder "${run[@]}"
  rc=$?
  if [ ${#bound[@]} -gt 0 ] && [ "$rc" = 124 ]; then
    echo "the run took more than ${bound[1]} seconds (run: ${run[*]})" >&2
    ok=0
  elif [ "$rc" != "$status" ]; then
    echo "exit status $rc, expected $status (run: ${run[*]})" >&2
    ok=0
  fi
  run=()
done

if ! cmp -s "$here/expected/$stdout" "$work/stdout"; then
  echo "standard output differs from expected/$stdout (- expected, + actual; \$ ends a line, ^M is CR):" >&2
  diff <(cat -A "$here/expected/$stdout") <(cat -A "$work/stdout") >&2
  ok=0
fi
# Every XML answer, also those between the prompts of an interactive session, from its "<?xml"
# to its "</output>" (an answer without its end is checked as it stands, and fails).
LC_ALL=C awk -v out="$work/answer" '
  {
    line = $0
    for (;;) {
      if (!inside) {
        i = index(line, "<?xml")
        if (i == 0) break
        inside = 1; n++; line = substr(line, i)
      }
      j = index(line, "</output>")
      if (j == 0) { print line > (out "." n); break }
      print substr(line, 1, j + 8) > (out "." n); close(out "." n)
      inside = 0; line = substr(line, j + 9)
    }
  }' "$work/stdout"
for answer in "$work"/answer.*; do
  [ -e "$answer" ] || continue
  xmllint --noout "$answer" || { echo "XML answer ${answer##*.} is not well-formed" >&2; ok=0; }
done
if [ "$files" != - ]; then
  split_words pairs "$files"
  for pair in "${pairs[@]}"; do
    path=${pair%=*}
    expected=${pair##*=}
    if [ "$expected" = - ]; then
      if [ -e "$root/$path" ] || [ -L "$root/$path" ]; then
        echo "file $path must not be there" >&2
        ok=0
      fi
      continue
    fi
    if ! cmp -s "$here/expected/$expected" "$root/$path"; then
      echo "file $path differs from expected/$expected:" >&2
      diff <(cat -A "$here/expected/$expected") <(cat -A "$root/$path" 2>&1) >&2
      ok=0
    fi
  done
fi
# The program's trace log (runtime/trace.h) must hold the row's count of lines of each text.
for ((i = 0; i < ${#traced[@]}; i += 2)); do
  count=$(grep -cF -- ": ${traced[i + 1]}" "$root/var/tmp/skelder.log" 2>/dev/null)
  if [ "${count:-0}" != "${traced[i]}" ]; then
    echo "the trace log holds ${count:-0} lines of \"${traced[i + 1]}\", not ${traced[i]}" >&2
    ok=0
  fi
done
if [ -s "$work/stderr" ]; then
  echo "standard error:" >&2
  cat "$work/stderr" >&2
fi
[ "$ok" = 1 ] || fail "see above"
echo "ok $name"
