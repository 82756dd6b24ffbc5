#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing; silent when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libsqlite3-dev nlohmann-json3-dev libsodium-dev
  qt6-translations-l10n
  libbenchmark-dev minisign openssl
  clang libclang-rt-14-dev clang-format
  fontconfig fonts-dejavu-core xauth xvfb
  python3-fonttools python3-brotli
  poppler-utils
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installation des paquets manquants : ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
