#!/usr/bin/env bash
# Signs a release package and writes its entry into the update manifest latest.json.
#
# Usage: scripts/sign-release.sh VERSION PLATFORM PACKAGE SECRET_KEY URL [MANIFEST]
#   VERSION    semantic version of the release, e.g. 1.0.4
#   PLATFORM   windows-x86_64 (the installer) or linux-x86_64 (the executable itself)
#   PACKAGE    the file to publish
#   SECRET_KEY minisign secret key of the releases (minisign asks for its password)
#   URL        https:// address where PACKAGE will be published
#   MANIFEST   latest.json to create or complete (default: latest.json beside PACKAGE)
#
# The trusted comment "ravelune VERSION PLATFORM" is covered by the signature: the program
# refuses a package whose signed comment does not name the version the manifest offers and the
# platform it runs on, so an older package cannot be offered again under a newer number.
# Signing the same VERSION for the other platform adds its entry to the same manifest.
set -euo pipefail

if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
version="$1" platform="$2" package="$3" secret_key="$4" url="$5"
manifest="${6:-$(dirname "$package")/latest.json}"

semver='^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?(\+[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?$'
[[ "$version" =~ $semver ]] || { echo "version non sémantique : $version" >&2; exit 2; }
case "$platform" in
  windows-x86_64|linux-x86_64) ;;
  *) echo "plateforme inconnue : $platform" >&2; exit 2 ;;
esac
[[ "$url" == https://* ]] || { echo "adresse non HTTPS : $url" >&2; exit 2; }
[ -f "$package" ] || { echo "paquet absent : $package" >&2; exit 2; }
command -v minisign >/dev/null || { echo "minisign manquant (scripts/install-deps.sh)" >&2; exit 2; }

signature="$package.minisig"
minisign -S -s "$secret_key" -m "$package" -x "$signature" \
  -t "ravelune $version $platform" >/dev/null

python3 - "$manifest" "$version" "$platform" "$url" "$signature" <<'PY'
import datetime, json, os, sys
path, version, platform, url, signature_path = sys.argv[1:]
manifest = {}
if os.path.exists(path):
    with open(path, encoding="utf-8") as f:
        manifest = json.load(f)
    if manifest.get("version") not in (None, version):
        sys.exit(f"{path} annonce la version {manifest['version']}, pas {version}")
with open(signature_path, encoding="utf-8") as f:
    signature = f.read()
manifest["version"] = version
manifest.setdefault("notes", "")
manifest["pub_date"] = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
manifest.setdefault("platforms", {})[platform] = {"url": url, "signature": signature}
with open(path + ".tmp", "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=2)
    f.write("\n")
os.replace(path + ".tmp", path)
PY
echo "$manifest : $platform $version signé"
