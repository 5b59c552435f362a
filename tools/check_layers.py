#!/usr/bin/env python3
"""Checks that every #include points down the layers (ARCHITECTURE.md).

Between libraries: window -> resultfile -> simulation; cli and python sit on
resultfile and simulation, never on the window. Inside a library each folder has
a rank, and a file may include files of its own rank or below. Prints every
include that points up and exits 1 when there is any.

Usage: check_layers.py [ROOT]
"""
import pathlib
import re
import sys

# Which libraries a library may include (besides itself).
LIBRARY_USES = {
    "simulation": set(),
    "resultfile": {"simulation"},
    "cli": {"resultfile", "simulation"},
    "python": {"resultfile", "simulation"},
    "window": {"resultfile", "simulation"},
    "web": {"cli", "resultfile", "simulation"},
}

# Folder ranks inside a library: the ground floor first. A file directly in the
# library's folder takes the rank given under "".
FOLDER_RANKS = {
    "simulation": {"base": 0, "": 1, "model": 1, "solver": 2, "analysis": 3, "transport": 4, "fit": 5,
                   "views": 6, "commands": 7},
    "window": {"app": 0, "charts": 1, "dialogs": 1, "views": 2, "main_window": 3, "": 4},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def place(path):
    """(library, folder) of a repository path such as simulation/model/units.h."""
    parts = pathlib.PurePosixPath(path).parts
    if not parts or parts[0] not in LIBRARY_USES:
        return None, None
    folder = parts[1] if len(parts) > 2 else ""
    return parts[0], folder


def rank(library, folder):
    ranks = FOLDER_RANKS.get(library)
    if ranks is None:
        return 0
    if folder not in ranks:
        raise SystemExit(f"check_layers: folder {library}/{folder} has no rank; give it one in {__file__}")
    return ranks[folder]


def violations(root):
    found = []
    sources = sorted(source for library in LIBRARY_USES for source in (root / library).rglob("*"))
    for source in sources:
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        library, folder = place(relative)
        if library is None:
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8")):
            target_library, target_folder = place(included)
            if target_library is None:
                continue
            if target_library != library:
                if target_library not in LIBRARY_USES[library]:
                    found.append(f"{relative}: {library} may not include {included}")
            elif rank(target_library, target_folder) > rank(library, folder):
                found.append(f"{relative}: {library}/{folder or '.'} includes {included}, a layer above it")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = violations(root)
    for line in found:
        print(line)
    print(f"layers: {len(found)} includes point up" if found else "layers: every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
