#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and generates the French
# locale the tests switch to; silent when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libsqlite3-dev nlohmann-json3-dev libsodium-dev
  postgresql-15 libpq-dev qtkeychain-qt6-dev
  qt6-translations-l10n
  libbenchmark-dev minisign openssl
  clang libclang-rt-14-dev clang-format lld
  fontconfig fonts-dejavu-core xauth xvfb
  python3-fonttools python3-brotli
  poppler-utils libpoppler-qt6-dev
  python3-reportlab python3-pil python3-numpy
  libtesseract-dev tesseract-ocr-fra libleptonica-dev
  desktop-file-utils appstream dpkg-dev file
  locales
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The normalisation test checks that a French C locale does not put commas into stored numbers;
# it fails when the locale is not there.
available_locales=$(locale -a 2>/dev/null || true)
if ! grep -qixE 'fr_FR\.utf-?8' <<<"$available_locales"; then
  echo "Génération de la locale fr_FR.UTF-8"
  if grep -qE '^[#[:space:]]*fr_FR\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${as_root[@]}" sed -i -E 's/^[#[:space:]]*(fr_FR\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo "fr_FR.UTF-8 UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi
