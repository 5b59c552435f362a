#!/usr/bin/env bash
# Builds the Debian package from the plain build and checks it: the files it
# must hold, dependencies worked out from the binaries, the desktop entry and
# AppStream metadata valid, the manual pages clean; then installs the build
# into a scratch DESTDIR and the package into another, and runs the installed
# carrier-sweep (and imports the installed Python module) in each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

rm -f "$build"/carriersim_*.deb
(cd "$build" && cpack -G DEB > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$build"/carriersim_*_amd64.deb)
id=io.github.carriersim.carriersim

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$scratch/contents"
for path in /usr/bin/carriersim /usr/bin/carrier-sweep /usr/bin/carrier-fit \
  /usr/share/applications/$id.desktop /usr/share/icons/hicolor/scalable/apps/$id.svg \
  /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man1/carriersim.1.gz /usr/share/man/man1/carrier-sweep.1.gz /usr/share/man/man1/carrier-fit.1.gz \
  /usr/lib/python3/dist-packages/carriersim/__init__.py; do
  grep -qx "$path" "$scratch/contents" || fail "$deb lacks $path"
done
grep -q '/usr/lib/python3/dist-packages/carriersim/_core\.cpython-.*\.so$' "$scratch/contents" ||
  fail "$deb lacks the Python module's library"
# Nothing of the build's own: no static libraries, headers or tests.
if grep -E '\.(a|h)$|/tests?/|_tests$' "$scratch/contents"; then fail "$deb holds build files"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt5widgets5 libqt5svg5 libqwt-qt5-6 libgsl27 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

mkdir "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
desktop-file-validate "$scratch/deb/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --pedantic "$scratch/deb/usr/share/metainfo/$id.metainfo.xml" > "$scratch/appstream.log" ||
  { cat "$scratch/appstream.log"; fail "AppStream metadata not valid"; }
for page in "$scratch"/deb/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

# The same sweep from the build, the DESTDIR install and the package.
"$build/cli/carrier-sweep" --preset 4 -o "$scratch/built.dat"
DESTDIR="$scratch/destdir" cmake --install "$build" --prefix /usr > /dev/null
for tree in destdir deb; do
  "$scratch/$tree/usr/bin/carrier-sweep" --preset 4 -o "$scratch/$tree.dat"
  cmp "$scratch/built.dat" "$scratch/$tree.dat" || fail "the $tree carrier-sweep computes differently"
  "$scratch/$tree/usr/bin/carrier-sweep" --check "$scratch/$tree.dat"
  (cd "$scratch" && PYTHONPATH="$scratch/$tree/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
    "import carriersim, sys; assert carriersim.__file__.startswith('$scratch/$tree/'); print('python module:', len(carriersim.sweep(Te=20)), 'records')")
done
echo "package check: $(basename "$deb") ok ($(du -k "$deb" | cut -f1) KiB)"
