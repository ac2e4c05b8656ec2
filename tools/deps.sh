# Sourced by run.sh and test.sh: makes sure the Debian packages the build, the
# game and the tests need are present. As root it installs only what is missing;
# otherwise it names the missing packages and stops.
KORVALEN_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3
  libgl-dev libglu1-mesa-dev freeglut3-dev libgl1-mesa-dri libx11-dev
  libdevil-dev libxml2-dev libtiff-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-apps imagemagick
)

korvalen_ensure_packages() {
  local missing=() p
  for p in "${KORVALEN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
