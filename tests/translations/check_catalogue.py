"""The English catalogue is complete and current.

Runs lupdate over the sources into a copy of the catalogue: no text may be new
to it (a text added in the code but not to the catalogue), and every message
must have a finished translation that keeps the source's placeholders.
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

lupdate, source_root, catalogue = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
problems = []
with tempfile.TemporaryDirectory() as scratch:
    copy = Path(scratch) / catalogue.name
    shutil.copy(catalogue, copy)
    run = subprocess.run(
        [lupdate, "-I", str(source_root), "-locations", "none", "-no-obsolete",
         "-tr-function-alias", "translate+=UserText,QT_TRANSLATE_NOOP+=UserTextSource",
         "simulation", "resultfile", "window", "cli", "-ts", str(copy)],
        cwd=source_root, capture_output=True, text=True, check=True)
    found = re.search(r"Found (\d+) source text\(s\) \((\d+) new and (\d+) already existing\)", run.stdout)
    if found is None:
        sys.exit("lupdate said nothing about the texts it found:\n" + run.stdout + run.stderr)
    if int(found.group(2)) != 0:
        problems.append(f"{found.group(2)} text(s) in the code are not in {catalogue.name}: run the update_translations target")
    for context in ET.parse(copy).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            text = translation.text or "" if translation is not None else ""
            state = translation.get("type") if translation is not None else "missing"
            if state in ("unfinished", "missing", "vanished", "obsolete") or not text.strip():
                problems.append(f"{name}: no translation for {source!r}")
                continue
            if sorted(re.findall(r"%\d", source)) != sorted(re.findall(r"%\d", text)):
                problems.append(f"{name}: the placeholders of {source!r} differ in {text!r}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
