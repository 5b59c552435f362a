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

rm -f "$build"/carriersim_*.deb "$build"/python3-carriersim_*.deb
(cd "$build" && cpack -G DEB > "$scratch/cpack.log") || { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$build"/carriersim_*_amd64.deb)
pydeb=$(ls "$build"/python3-carriersim_*_amd64.deb)
id=io.github.carriersim.carriersim
site=/usr/lib/python3/dist-packages

contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
contents "$deb" > "$scratch/contents"
contents "$pydeb" > "$scratch/pycontents"
for path in /usr/bin/carriersim /usr/bin/carrier-sweep /usr/bin/carrier-fit \
  /usr/share/applications/$id.desktop /usr/share/icons/hicolor/scalable/apps/$id.svg \
  /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/man/man1/carriersim.1.gz /usr/share/man/man1/carrier-sweep.1.gz /usr/share/man/man1/carrier-fit.1.gz; do
  grep -qx "$path" "$scratch/contents" || fail "$deb lacks $path"
done
# The module is a package of its own, and only there.
if grep -q "^$site" "$scratch/contents"; then fail "$deb holds the Python module"; fi
for path in $site/carriersim/__init__.py $site/carriersim/scan.py $site/carriersim/py.typed \
  "$site/carriersim-$(dpkg-deb -f "$pydeb" Version | sed 's/-.*//').dist-info/METADATA"; do
  grep -qx "$path" "$scratch/pycontents" || fail "$pydeb lacks $path"
done
grep -q "^$site/carriersim/_core\.cpython-.*\.so\$" "$scratch/pycontents" || fail "$pydeb lacks the module's library"
if grep -vE "^/\$|^/usr/\$|^/usr/lib/\$|^/usr/lib/python3/\$|^$site/|^/usr/share/\$|^/usr/share/doc/" "$scratch/pycontents"; then
  fail "$pydeb holds more than the module"
fi
# Nothing of the build's own: no static libraries, headers or tests.
if cat "$scratch/contents" "$scratch/pycontents" | grep -E '\.(a|h)$|/tests?/|_tests$'; then fail "build files packaged"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt5widgets5 libqt5svg5 libqwt-qt5-6 libgsl27 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
pydepends=$(dpkg-deb -f "$pydeb" Depends)
for package in python3-numpy python3-pandas "python3 (>= " libgsl27 libstdc++6; do
  [[ "$pydepends" == *"$package"* ]] || fail "$pydeb: Depends lacks $package: $pydepends"
done
[[ "$(dpkg-deb -f "$pydeb" Package)" == python3-carriersim ]] || fail "$pydeb: not named python3-carriersim"

mkdir "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
dpkg-deb -x "$pydeb" "$scratch/deb"
library=$(ls "$scratch"/deb$site/carriersim/_core.cpython-*.so)
if readelf -S "$library" | grep -q '\.symtab'; then fail "the module's library is not stripped"; fi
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
    "import carriersim, importlib.metadata as m; assert carriersim.__file__.startswith('$scratch/$tree/'); assert m.version('carriersim') == carriersim.__version__; print('python module', carriersim.__version__ + ':', len(carriersim.sweep(Te=20)), 'records')")
done
echo "package check: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) and $(basename "$pydeb") ($(du -k "$pydeb" | cut -f1) KiB) ok"
