#!/usr/bin/env bash
# Configures and builds everything into build/ (the programs in build/bin).
#   scripts/build.sh [folder [cmake options...]]
# A folder other than build/ takes its own options, for instance the
# sanitizer build of CI:
#   scripts/build.sh build-asan -DCOURTMAIL_SANITIZE=address,undefined
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
dir=${1:-build}
shift || true
mkdir -p "$dir"

# A first build takes minutes: say how far it is, so that it is not taken for
# hanging. On a terminal one line counts up; in a log, a line every 10 %.
show_progress() {
  local line percent shown=-1
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
    percent=${BASH_REMATCH[1]}
    # Parallel jobs report out of order now and then: never count down.
    [ "$percent" -gt "$shown" ] || continue
    if [ -t 1 ]; then
      printf '\r  %3d %%' "$percent"
    elif [ $((percent / 10)) -gt $((shown / 10)) ] || [ "$shown" -lt 0 ]; then
      printf '  %3d %%\n' "$percent"
    fi
    shown=$percent
  done
  if [ -t 1 ] && [ "$shown" -ge 0 ]; then printf '\n'; fi
  return 0
}

echo "Configuring $dir/ (log: $dir/configure.log)"
timeout -k 10 300 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir/configure.log" 2>&1 \
  || { cat "$dir/configure.log"; exit 1; }
echo "Building in $dir/ with $(nproc) jobs (log: $dir/build.log)"
# The whole log is kept; on failure its warnings and errors come first, since
# with parallel jobs they may lie far above the last lines.
if ! timeout -k 10 1800 cmake --build "$dir" -j"$(nproc)" 2>&1 | tee "$dir/build.log" | show_progress; then
  grep -E -A4 '(warning|error):' "$dir/build.log" | head -n 80 || true
  echo "..."
  tail -n 20 "$dir/build.log"
  echo "$0: the build in $dir failed; full log in $dir/build.log" >&2
  exit 1
fi
grep -E -A4 'warning:' "$dir/build.log" | head -n 80 || true
tail -n 3 "$dir/build.log"
