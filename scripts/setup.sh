# Shared by scripts/test and scripts/run: installs the Debian packages the
# build needs (only those missing), then configures and builds.
# Sourced, not run; expects ROOT to be the repository's top folder.

CORVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libudev-dev  # corvane-cli commission: udev's events for adapters plugged in
  libgtest-dev
  qt6-base-dev qt6-base-private-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools libgl-dev
  fonts-wqy-microhei fontconfig
  desktop-file-utils groff-base
  dpkg-dev file binutils lintian appstream  # making the Debian package (CPack runs dpkg-shlibdeps, file) and judging it
  qt6-translations-l10n libxcb1-dev  # Qt's own Chinese texts; the window manager's close while a box is up
  xvfb openbox xdotool wmctrl x11-utils  # window tests on a real X server with a window manager
  dbus at-spi2-core libatspi2.0-dev  # the windows as screen readers see them, through the AT-SPI bridge
  qt6ct  # the desktop's font and scale as a desktop sets them
  minicom picocom socat tio python3-serial  # the serial programs a port is shared with, in both directions
  clang libclang-rt-14-dev llvm-14
  qemu-system-x86 linux-image-cloud-amd64 busybox-static
  udev  # udevd and its rules for serial devices, run in the QEMU guest that plugs USB adapters in
)

# The Windows build and Wine to run it in: scripts/test's wine phase
# installs these itself. scripts/windows-qt builds Qt for Windows from
# Debian's qt6-base source (dpkg-dev unpacks it) with the host's Qt tools.
CORVANE_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix wine64
  dpkg-dev qt6-base-dev qt6-tools-dev-tools qt6-l10n-tools perl
  nsis           # makensis: the installer
  imagemagick    # import: screenshots with Wine's pop-ups drawn
  fonts-dejavu-core fonts-wqy-microhei  # the sans and CJK fonts the Wine prefix maps to
)

# corvane_install_packages [PACKAGE...]: those of CORVANE_PACKAGES, or the
# ones named.
corvane_install_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${CORVANE_PACKAGES[@]}")
  local missing=()
  local pkg
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# corvane_build DIR [CMAKE ARGS...]
corvane_build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir"
}
