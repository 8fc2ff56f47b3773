# Shared by the tools/run-* scripts: install what is missing, then configure and build.
set -euo pipefail
QV_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

qv_install_packages() {
  local missing=()
  while read -r pkg; do
    [ -n "$pkg" ] || continue
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done < "$QV_TOP/tools/packages.txt"
  dpkg -s ccache >/dev/null 2>&1 || missing+=(ccache)
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  # apt's own output, hundreds of lines, goes to a log shown only if the
  # install fails; the job's log says in one line what was installed.
  local log=$QV_TOP/out/install.log
  mkdir -p "$QV_TOP/out"
  if [ ${#missing[@]} -ne 0 ]; then
    echo "installing: ${missing[*]} (apt's output in out/install.log)"
    if ! { $sudo apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
      cat "$log"
      echo "installing the packages failed"
      return 1
    fi
  fi
  # The tests of numbers written for a device run under a locale whose
  # decimal mark is a comma.
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' || $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 >>"$log" 2>&1
}

# The build of these scripts optimizes as a release does, with line tables
# for a failing test's backtrace; full debug information, a fifth of the
# compile time, is for a developer's own build folder.
QV_BUILD_FLAGS="-O2 -g1 -DNDEBUG"
# CI reads no backtrace of the normal tree (a crash is read in the sanitized
# run, whose reports carry their lines), so there the product compiles
# without line tables, a tenth faster.
if [ "${CI:-}" = true ]; then QV_BUILD_FLAGS="-O2 -g0 -DNDEBUG"; fi

# Both trees compile each target's sources in batches (a cold build in a
# third of the CPU time). QV_UNITY_BUILD=OFF in the environment builds file
# by file, where an edit recompiles only its own file.
QV_UNITY="-DQV_UNITY_BUILD=${QV_UNITY_BUILD:-ON}"

# How many compilers a build runs at once: every core, unless QV_BUILD_JOBS
# says fewer (several work trees building side by side on one machine).
qv_jobs() { echo "${QV_BUILD_JOBS:-$(nproc)}"; }

# qv_step <name> <command...>: runs the command and then prints its processor
# time (its own and that of the children it waited for) and its wall time, so
# that a log shows what each step costs.
qv_step() {
  local TIMEFORMAT="step $1: %U s user, %S s system, %R s wall"
  shift
  time "$@"
}

# qv_build <build-dir> [cmake options...]
qv_build() {
  local dir=$1; shift
  cmake -S "$QV_TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$QV_UNITY" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$QV_BUILD_FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$QV_BUILD_FLAGS" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(qv_jobs)"
}

# The sanitizer build: clang with ASan and UBSan, the fuzz targets built in
# the same tree from the same objects. It serves the sanitizer test run and
# tools/run-fuzz alike.
QV_SANITIZE_DIR="$QV_TOP/build-asan"
# Leak checks of the sanitized tests and fuzz targets: the suppressions cover
# what libraries keep for the life of the process. print_suppressions=0: the
# list of suppressions used would otherwise be written to the stderr of every
# program, which tests of the host read. intercept_tls_get_addr=0: clang 14's
# runtime takes a thread-local block that malloc happens to place at a
# certain offset of its page for an old glibc's block header and reads a
# range from the words before it, and the leak checker's thread tracer then
# dies of signal 11 at the end of a program; where the blocks land depends on
# the build (it struck test_render_pclxl in unity batches).
QV_LSAN_OPTIONS="suppressions=$QV_TOP/tools/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0"
# Line tables are all a sanitizer report needs, and they halve the build.
QV_SANITIZE_FLAGS="-O1 -gline-tables-only -DNDEBUG"
qv_configure_sanitize() {
  # A folder configured earlier with another compiler cannot switch in place.
  if [ -f "$QV_SANITIZE_DIR/CMakeCache.txt" ] &&
     ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$QV_SANITIZE_DIR/CMakeCache.txt"; then
    rm -rf "$QV_SANITIZE_DIR"
  fi
  cmake -S "$QV_TOP" -B "$QV_SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BENCH=OFF "$QV_UNITY" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$QV_SANITIZE_FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$QV_SANITIZE_FLAGS" >/dev/null
}

# Runs every test program of a build whole, several at a time, so that a test
# that passes alone but fails after others in the same process shows.
# qv_run_test_programs <build-dir> [shards]: with shards above 1, the
# acceptance tests, the longest program by far, run as that many processes,
# each a share of its tests in their order (the sanitizer run, where the
# program alone would keep one core busy long after the others are done).
# The shares start after the other programs, so that the small ones fill
# the cores to the end rather than one long program running alone.
qv_run_test_programs() {
  local dir logs jobs=() shares=() programs=0 failed=0 shards=${2:-1}
  dir=$(cd "$1" && pwd)
  logs=$(mktemp -d)
  for program in "$dir"/tests/test_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    programs=$((programs + 1))
    if [ "$shards" -gt 1 ] && [ "$(basename "$program")" = test_acceptance ]; then
      for ((shard = 0; shard < shards; ++shard)); do shares+=("$program $shard $shards"); done
    else
      jobs+=("$program 0 1")
    fi
  done
  jobs+=("${shares[@]}")
  printf '%s\n' "${jobs[@]}" | xargs -P "$(nproc)" -L 1 sh -c \
    'name=$(basename "$0"); [ "$2" -gt 1 ] && name="$name shard $1 of $2"
     cd "$(dirname "$0")" && GTEST_SHARD_INDEX=$1 GTEST_TOTAL_SHARDS=$2 "$0" --gtest_brief=1 \
       > "'"$logs"'/$name.log" 2>&1 || echo "$name" >> "'"$logs"'/failed"'
  if [ -f "$logs/failed" ]; then
    while read -r name; do
      echo "test program $name failed when run whole:"
      tail -n 40 "$logs/$name.log"
      failed=1
    done < "$logs/failed"
  else
    echo "each of the $programs test programs passed when run whole"
  fi
  rm -rf "$logs"
  return $failed
}

# qv_report_skipped <junit-file>: how many tests CTest's run skipped, and
# each reason the tests gave with how many gave it.
qv_report_skipped() {
  python3 - "$1" <<'EOF'
import collections, re, sys, xml.etree.ElementTree as tree
reasons = collections.Counter()
for case in tree.parse(sys.argv[1]).iter("testcase"):
    if case.get("status") != "notrun":
        continue
    found = re.search(r": Skipped\n(.*)", case.findtext("system-out") or "")
    reasons[found.group(1).strip() if found and found.group(1).strip() else "(no reason given)"] += 1
total = sum(reasons.values())
print(f"skipped {total} test{'' if total == 1 else 's'}" + (":" if reasons else ""))
for reason, count in reasons.most_common():
    print(f"  {count:4} {reason}")
EOF
}
