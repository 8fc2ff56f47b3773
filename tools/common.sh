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
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# qv_build <build-dir> [cmake options...]
qv_build() {
  local dir=$1; shift
  cmake -S "$QV_TOP" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
