#!/usr/bin/env bash
# The Debian package: cpack -G DEB from the build folder as it is (nothing is built again), into a
# folder of its own; lintian, pedantic, reports no error, warning or pedantic note; the package
# holds the programs, their data and the desktop files, declares the libraries the programs run
# with, asks nothing of the linker cache (the sound module is private), and its programs are
# built with Debian's hardening flags.
# Usage: test_deb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: test_deb.sh BUILD_DIR}
for tool in cpack lintian dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed (tools/setup-deps.sh installs it)"; exit 77; }
done
out=$(mktemp -d /tmp/pelto-deb.XXXXXX)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out") > "$out/cpack.log" 2>&1 || { tail -n 20 "$out/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$out"/*.deb)
lintian --pedantic --display-info --tag-display-limit 0 "$deb" > "$out/lintian.log" 2>&1 || true
cat "$out/lintian.log"
! grep -qE '^[EWP]:' "$out/lintian.log" || fail "lintian reports: $(grep -E '^[EWP]:' "$out/lintian.log" | head -n 5)"
# A sanitizer build leaves the hardening flags out (they do not go with the sanitizers).
if grep -qE '^PELTO_(SANITIZE|TSAN|FUZZ):BOOL=ON' "$build/CMakeCache.txt"; then
    echo "a sanitizer build: the hardening flags are not checked"
else
    ! grep -qE '^I: .*hardening-no-' "$out/lintian.log" || fail "built without hardening: $(grep -E 'hardening-no-' "$out/lintian.log" | head -n 3)"
fi
dpkg-deb -e "$deb" "$out/control"
! grep -qs ldconfig "$out/control/postinst" "$out/control/postrm" || fail "the package runs ldconfig for its private module"

dpkg-deb -c "$deb" | sed 's/.* \.//' > "$out/files"
for f in /usr/bin/pelto /usr/bin/pelto-cut /usr/bin/peltorc /usr/share/applications/pelto.desktop \
         /usr/share/applications/peltorc.desktop /usr/share/pelto/data/港町.bmp \
         /usr/share/pelto/SOUND/SOUND.TXT /usr/share/pelto/お読みください.txt /usr/share/pelto/ReadMe.txt \
         /usr/share/locale/en/LC_MESSAGES/pelto.mo \
         /usr/share/icons/hicolor/256x256/apps/pelto.png /usr/share/man/man1/pelto-cut.1.gz \
         /usr/share/doc/pelto/copyright; do
    grep -qxF "$f" "$out/files" || fail "the package lacks $f"
done
grep -qE '^/usr/lib/([^/]+/)?pelto/pelto-sound\.so$' "$out/files" || fail "the package lacks the sound module"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6multimedia6 libjpeg62-turbo; do
    [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
echo "package $(basename "$deb") built; lintian reports no error"
