# Shared by every CI stage script (.ci/<stage>.sh sources it first): strict
# mode, the source tree as the working directory, the job count, and the
# one way to install what a stage needs on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ci_source_dir=$PWD
# Parallel build and test jobs: PXL_JOBS, else every core of the machine.
ci_jobs=${PXL_JOBS:-$(nproc)}
# The same for the builds and test runs that the workflow presets start.
export CMAKE_BUILD_PARALLEL_LEVEL=$ci_jobs CTEST_PARALLEL_LEVEL=$ci_jobs
export DEBIAN_FRONTEND=noninteractive

# What every stage builds with: the compilers, CMake and Ninja, and the
# libraries the default configure finds (GoogleTest, Google Benchmark,
# libpng for pxl-convert).
ci_base_packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev
  libbenchmark-dev libpng-dev pkg-config binutils)

ci_apt_updated=0
# ci_install PACKAGE...: installs those of the Debian packages that are not
# installed yet (package names may carry an architecture, name:arm64); the
# package lists are updated once, and only when something is missing.
ci_install() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  if ((!ci_apt_updated)); then
    apt-get update -q
    ci_apt_updated=1
  fi
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# ci_foreign_architecture ARCH: lets dpkg install ARCH's packages
# (multiarch), updating the package lists for it.
ci_foreign_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  dpkg --add-architecture "$1"
  apt-get update -q
  ci_apt_updated=1
}

# ci_step TEXT: a heading within a stage's output.
ci_step() {
  echo "== $*"
}

ci_install "${ci_base_packages[@]}"
