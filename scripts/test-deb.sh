#!/usr/bin/env bash
# Builds the Debian package from a build folder and tries it as a school
# would: lintian, the desktop entries and the AppStream metadata are checked;
# the package is installed with apt-get, both programs start offscreen on a
# demo data folder, and the package is removed again, which must leave every
# file of the school's data behind.
#
#   scripts/test-deb.sh [build folder]
#
# It installs into this machine's /usr (CI runs it in a fresh container as
# root) and always removes the package again; it refuses to run where kelvo
# is installed already, so it never replaces someone's installation.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

scripts/install-deps.sh lintian appstream desktop-file-utils

if dpkg-query -W -f='${Status}' kelvo 2>/dev/null | grep -q 'install ok installed'; then
    echo "test-deb: the kelvo package is installed on this machine already; not touching it" >&2
    exit 1
fi

build="${1:-build-deb}"
deb="$(scripts/build-deb.sh "$build" dist | tail -n1)"
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Depends Installed-Size

echo "== lintian"
lintian --fail-on error --info "$deb"

work="$(mktemp -d)"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
cleanup() {
    $sudo apt-get remove -y -q -o DPkg::Lock::Timeout=300 kelvo >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "== desktop-file-validate, appstreamcli"
dpkg-deb -x "$deb" "$work/contents"
desktop-file-validate "$work"/contents/usr/share/applications/*.desktop \
    "$work/contents/usr/share/kelvo/autostart/dayglass.desktop"
# Offline: the screenshots are fetched by the software centre, not here.
appstreamcli validate --no-net "$work"/contents/usr/share/metainfo/*.xml

echo "== install"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q -o DPkg::Lock::Timeout=300 "./$deb" >/dev/null
kelvodesk --version
dayglass --version
school="$work/school"
mkdir "$school"
kelvodesk --data "$school" --help | grep -F "Data folder: $school (given with --data on the command line)"

# A program that still runs after a few seconds has started and shows its
# window; timeout then ends it (status 124).
runs_for() {
    local seconds=$1
    shift
    local status=0
    QT_QPA_PLATFORM=offscreen timeout "$seconds" "$@" >"$work/out.txt" 2>&1 || status=$?
    if [ "$status" -ne 124 ]; then
        echo "test-deb: $* ended with status $status instead of running:" >&2
        cat "$work/out.txt" >&2
        return 1
    fi
}

echo "== Kelvodesk on a new school"
runs_for 8 kelvodesk --data "$school"
# The first start copies the first-run files from /usr/share/kelvo and the
# sample-data extractor lays out the sample school in the data folder.
for f in resource/kvdata.dat resource/users.res resource/cal.res pn32.dll "labs/lab names.res"; do
    [ -f "$school/$f" ] || { echo "test-deb: $f is missing in the data folder" >&2; exit 1; }
done
[ -f /usr/share/kelvo/kvdata.new ] || { echo "test-deb: the first-run copy left /usr/share/kelvo" >&2; exit 1; }

echo "== Dayglass on it"
runs_for 5 dayglass --data "$school"

echo "== nothing written under /usr"
dpkg -L kelvo | sort >"$work/owned.txt"
find /usr/share/kelvo /usr/libexec/kelvo | sort >"$work/present.txt"
if extra="$(comm -13 "$work/owned.txt" "$work/present.txt")" && [ -n "$extra" ]; then
    echo "test-deb: files appeared in the program's folders:" >&2
    echo "$extra" >&2
    exit 1
fi

echo "== remove"
(cd "$school" && find . -type f -print0 | sort -z | xargs -0 md5sum) >"$work/before.txt"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -q -o DPkg::Lock::Timeout=300 kelvo >/dev/null
(cd "$school" && find . -type f -print0 | sort -z | xargs -0 md5sum) >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt"
[ ! -e /usr/bin/kelvodesk ] && [ ! -e /usr/share/kelvo ]
echo "test-deb: passed in $((SECONDS - started)) s; the data folder kept $(wc -l <"$work/after.txt") files"
