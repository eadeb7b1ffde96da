#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer harnesses (clang, ASan + UBSan) and runs each for the
# given number of seconds on all cores:  ./scripts/fuzz.sh [seconds] [name...]
# New interesting inputs are merged into fuzz/corpus/<name>; crashes land in
# build-fuzz/artifacts/<name>/ (keep each as a reproducer in fuzz/reproducers/<name>).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
seconds=${1:-60}
shift || true

command -v clang++ >/dev/null || { sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo);
  "${sudo_cmd[@]}" apt-get install -y -qq clang libclang-rt-dev; }
source "$here/scripts/setup.sh" --deps-only
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do n=$(basename "$f" .cpp); names+=("${n#fuzz_}"); done
fi
jobs=${FUZZ_JOBS:-$(nproc)}
for name in "${names[@]}"; do
  work=build-fuzz/corpus/$name; artifacts=build-fuzz/artifacts/$name
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$name"
  dict=(); [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name: ${seconds}s on $jobs cores"
  ./build-fuzz/fuzz_"$name" "$work" "fuzz/corpus/$name" "${dict[@]}" \
    -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 -rss_limit_mb=3072 -timeout=10 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 2>&1 | tail -n 25 || true
  ./build-fuzz/fuzz_"$name" -merge=1 "fuzz/corpus/$name" "$work" "${dict[@]}" >/dev/null 2>&1 || true
  echo "corpus: $(ls "fuzz/corpus/$name" | wc -l) files; crashes: $(ls "$artifacts" | wc -l)"
done
