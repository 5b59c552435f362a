#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$here/packages.txt"
# node and npm: Debian's packages where the machine has none; a machine with
# NodeSource's node has npm inside it, and Debian's npm would conflict with it.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
# The web build compiles GSL from Debian's source: apt-get source needs a deb-src entry.
src_entry=/etc/apt/sources.list.d/carriersim-src.sources
updated=""
if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    $sudo tee "$src_entry" >/dev/null
  $sudo apt-get update -qq
  updated=1
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  [[ -n "$updated" ]] || $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
