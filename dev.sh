#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds, runs or tests.
#   ./dev.sh run     build and run the main job on embedded defaults
#   ./dev.sh test    build and run every test
#   ./dev.sh asan    the tests again under AddressSanitizer and UBSan (build-asan/)
#   ./dev.sh fuzz [SECONDS]   build the libFuzzer targets with clang and run each one
#   ./dev.sh bench   build and run the benchmarks
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}  # JOBS=N to share the machine

install_deps() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < deps/apt-packages.txt
  if ((${#missing[@]})); then
    echo "dev.sh: installing ${missing[*]}"
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
  fi
}

# configure DIR [cmake args...]
configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}

run_tests() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

cmd=${1:-}
shift || true
case "$cmd" in
  run)
    install_deps
    build build
    exec "$here/tools/run-demo.sh" "$here/build"
    ;;
  test)
    install_deps
    build build
    run_tests build
    ;;
  asan)
    install_deps
    build build-asan -DVRN7_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_tests build-asan
    ;;
  fuzz)
    install_deps
    secs=${1:-60}
    build build-fuzz -DVRN7_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    failed=()
    for f in build-fuzz/fuzz/*_fuzz; do
      [[ -x "$f" ]] || continue
      name=$(basename "$f")
      echo "== $name for ${secs}s"
      mkdir -p "build-fuzz/corpus/$name"
      # A target that fails does not stop the others; its report ends the output, the input is kept.
      if ! "$f" -max_total_time="$secs" -print_final_stats=1 -artifact_prefix="build-fuzz/$name-" \
          "build-fuzz/corpus/$name" > "build-fuzz/$name.log" 2>&1; then
        failed+=("$name")
        tail -n 20 "build-fuzz/$name.log"
      fi
      grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "build-fuzz/$name.log" || true
    done
    if ((${#failed[@]})); then
      echo "dev.sh: fuzz targets that failed: ${failed[*]}"
      exit 1
    fi
    ;;
  bench)
    install_deps
    build build-bench -DCMAKE_BUILD_TYPE=Release
    for b in build-bench/bench/*_bench; do
      [[ -x "$b" ]] && "$b" "$@"
    done
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
