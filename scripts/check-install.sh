#!/usr/bin/env bash
# Checks the program as users get it, from an already built tree (default: build/):
# 1. `cmake --install` into a temporary prefix: executable, desktop entry, icons, metainfo,
#    the entry and the metainfo validated by desktop-file-validate and appstreamcli;
# 2. the portable archive: the executable and its LISEZMOI in one folder;
# 3. the Debian package: its control fields (dependencies computed) and its files under /usr;
# 4. as root only: the package installed with apt-get, the installed program started offscreen
#    up to its first window (over a temporary HOME, never the user's data), the package removed.
# Usage: scripts/check-install.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
package=ravelune-portable
identifier=fr.velmar.ostrel
executable=ravelune
reader=ravelune-releve
icon_sizes=(16 24 32 48 64 256)

work=$(mktemp -d)
installed_here=0
cleanup() {
  if [ "$installed_here" -eq 1 ]; then
    apt-get remove -y -qq "$package" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "check-install : $*" >&2; exit 1; }
step() { echo "check-install : $*"; }

# --- 1. Installation into a prefix --------------------------------------------------------
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/$executable" ] || fail "bin/$executable absent ou non exécutable"
[ -x "$prefix/bin/$reader" ] || fail "bin/$reader absent ou non exécutable"
desktop="$prefix/share/applications/$identifier.desktop"
metainfo="$prefix/share/metainfo/$identifier.metainfo.xml"
[ -f "$desktop" ] || fail "entrée de bureau absente : $desktop"
[ -f "$metainfo" ] || fail "metainfo absente : $metainfo"
for size in "${icon_sizes[@]}"; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$identifier.png"
  [ -f "$icon" ] || fail "icône ${size}x${size} absente"
  file -b "$icon" | grep -q "PNG image data, $size x $size" ||
    fail "icône ${size}x${size} : $(file -b "$icon")"
done
grep -qx "Exec=$executable" "$desktop" || fail "Exec ne nomme pas $executable"
grep -qx "Icon=$identifier" "$desktop" || fail "Icon ne nomme pas $identifier"
grep -qx "Categories=Office;Finance;" "$desktop" || fail "Categories inattendues"
if grep -q '@[A-Z_]*@' "$desktop" "$metainfo"; then fail "variable CMake non remplacée"; fi
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
  { appstreamcli validate --no-net --pedantic "$metainfo"; fail "metainfo refusée"; }
grep -q "<launchable type=\"desktop-id\">$identifier.desktop</launchable>" "$metainfo" ||
  fail "launchable ne nomme pas l'entrée de bureau"
step "installation dans un préfixe conforme"

# --- 2. Portable archive ------------------------------------------------------------------
cmake --build "$build" --target portable >/dev/null
archive=$(find "$build" -maxdepth 1 -name "$package-*.tar.gz" | head -n 1)
[ -n "$archive" ] || fail "archive portable absente"
folder=$(basename "$archive" .tar.gz)
listing=$(tar tzf "$archive" | sort)
expected=$(printf '%s\n' "$folder/" "$folder/LISEZMOI.txt" "$folder/$executable" \
  "$folder/$reader" | sort)
[ "$listing" = "$expected" ] || fail "contenu de l'archive portable : $listing"
tar xzf "$archive" -C "$work"
[ -x "$work/$folder/$executable" ] || fail "exécutable portable non exécutable"
[ -x "$work/$folder/$reader" ] || fail "$reader portable non exécutable"
if grep -q '@[A-Z_]*@' "$work/$folder/LISEZMOI.txt"; then fail "LISEZMOI incomplet"; fi
step "archive portable conforme : $(basename "$archive")"

# --- 3. Debian package --------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB a échoué"; }
deb=$(find "$work/deb" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
[ -n "$deb" ] || fail "paquet Debian absent"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package : $(field Package)"
[ -n "$(field Maintainer)" ] || fail "Maintainer vide"
[ -n "$(field Section)" ] || fail "Section vide"
[ -n "$(field Description)" ] || fail "Description vide"
depends=$(field Depends)
for library in libqt6widgets6 libqt6core6 libsqlite3-0 libsodium23 libpoppler-qt6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends ne nomme pas $library : $depends"
done
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -qv '^\./$'; then
  fail "fichiers hors de /usr : $(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/')"
fi
for path in "./usr/bin/$executable" "./usr/bin/$reader" \
            "./usr/share/applications/$identifier.desktop" \
            "./usr/share/metainfo/$identifier.metainfo.xml" \
            "./usr/share/icons/hicolor/256x256/apps/$identifier.png" \
            "./usr/share/doc/$package/copyright"; do
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "$path" || fail "$path absent du paquet"
done
step "paquet Debian conforme : $(basename "$deb") (Depends: $depends)"

# --- 4. Installation, first window, removal (root only) -----------------------------------
if [ "$(id -u)" -ne 0 ]; then
  step "pas root : installation du paquet, démarrage et retrait non essayés"
  exit 0
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
  step "$package déjà installé sur ce poste : installation et retrait non essayés"
  exit 0
fi
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "installation du paquet refusée"; }
installed_here=1
[ -x "/usr/bin/$executable" ] || fail "/usr/bin/$executable absent après installation"

# The installed program over empty data of its own, closing once its first window is painted.
home="$work/home"
mkdir -p "$home"
mkdir -m 700 "$home/run"
status=0
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" \
  QT_QPA_PLATFORM=offscreen RAVELUNE_STARTUP_PROBE=close \
  timeout 60 "/usr/bin/$executable" >"$work/run.out" 2>"$work/run.err" || status=$?
[ "$status" -eq 0 ] || { cat "$work/run.err" >&2; fail "programme installé : sortie $status"; }
grep -q "ravelune-startup painted-at-ms=" "$work/run.err" ||
  { cat "$work/run.err" >&2; fail "programme installé : aucune fenêtre peinte"; }
[ -f "$home/.local/share/$identifier/ravelune.sqlite3" ] ||
  fail "programme installé : données absentes du HOME temporaire"
step "programme installé démarré jusqu'à sa première fenêtre"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package" >/dev/null
installed_here=0
[ ! -e "/usr/bin/$executable" ] || fail "/usr/bin/$executable encore là après le retrait"
[ ! -e "/usr/share/applications/$identifier.desktop" ] || fail "entrée de bureau encore là"
step "paquet installé puis retiré"
