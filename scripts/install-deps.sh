#!/usr/bin/env bash
# Installs every Debian package the build and the tests need; quick when all is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev
  nlohmann-json3-dev libexpected-dev
  libboost1.81-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev xfonts-base fonts-misaki
  libpng-dev zlib1g-dev libgif-dev libjpeg62-turbo-dev libwebp-dev
  gifsicle imagemagick tiled pngcheck nodejs iproute2 curl
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  xvfb xauth xdotool x11-utils
  at-spi2-core dbus python3-gi gir1.2-atspi-2.0
  clang libclang-rt-14-dev lld
  libbrotli-dev fonts-dotgothic16 fonts-ipaexfont-gothic
  qt6-svg-dev
  desktop-file-utils shared-mime-info libxml2-utils
  libxxhash-dev libxcb-damage0-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# Debian's nodejs comes without npm; a node that brings its own npm needs no other.
command -v npm >/dev/null || missing+=(npm)

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The npm readers of the export checks and the MCP client, and the fonts and icons of the
# compiled-in file table, at the versions the lock files pin; installed again whenever a
# lock file changes.
npmInstall() {
  local folder=$1 stamp="$1/node_modules/.dad-lock"
  local want
  want=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
  if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$want" ]]; then
    npm ci --prefix "$folder" --no-audit --no-fund --loglevel=error
    echo "$want" > "$stamp"
  fi
}
# The three folders install at once: npm ci runs mostly on one thread.
# The real agent programs the agent-process tests run are in tests/agent_proc.
pids=()
for folder in tests/interop config/assets tests/agent_proc; do
  npmInstall "$(dirname "$0")/../$folder" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
