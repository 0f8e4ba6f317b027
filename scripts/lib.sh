# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts: the packages the project needs, and installing the missing ones.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qtbase5-dev qtbase5-dev-tools
  qtmultimedia5-dev libqt5multimedia5-plugins
  libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  fonts-symbola
  desktop-file-utils appstream dpkg-dev file lintian man-db
  zsh fish
  time binutils
  sox
  debian-handbook debian-reference-en debian-reference-de manpages manpages-dev manpages-de
  slurmctld slurmd slurm-client munge parallel
)
# Only the benchmarks use these (texts the language tables were not made from): scripts/bench
# installs them, scripts/test does not.
BENCH_PACKAGES=(fortunes fortunes-de)
# Only the Qt 6 build uses these: scripts/test --qt6 installs them, the other scripts do not.
QT6_PACKAGES=(qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev)

# missing_packages [EXTRA...]: the packages of PACKAGES and EXTRA that are not installed.
missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

# install_dependencies [EXTRA...]: installs what PACKAGES and EXTRA lack (as root).
install_dependencies() {
  local missing
  missing="$(missing_packages "$@")"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" != 0 ]; then
    echo "These packages are missing: $missing" >&2
    echo "Install them as root (sudo apt-get install $missing) or run this script as root." >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

# configure_and_build PRESET [BUILD_DIR [TARGET]]: configures with one of the presets in
# CMakePresets.json (which hold every build setting) and builds, everything or TARGET.
# Without BUILD_DIR (or with it empty) the preset's own folder is used, build/PRESET.
configure_and_build() {
  local preset="$1" dir="${2:-$ROOT/build/$1}" target=()
  [ -n "${3:-}" ] && target=(--target "$3")
  (cd "$ROOT" && cmake --preset "$preset" -B "$dir" >/dev/null)
  cmake --build "$dir" --parallel "$(nproc)" "${target[@]}"
}
