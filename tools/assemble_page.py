#!/usr/bin/env python3
"""Puts the web page together as one file: the template with the chart
library, the texts, the page's script and the worker (the WebAssembly module,
inlined, and web/page/worker.js) written into it. Nothing is fetched at run time.

Usage: assemble_page.py TEMPLATE_DIR MODULE_JS UPLOT_DIR OUT_HTML
"""
import pathlib
import sys


def inline_script(text):
    # A script element ends at the first "</script"; none may be inside.
    return text.replace("</script", "<\\/script")


def main():
    page, module, uplot, out = (pathlib.Path(a) for a in sys.argv[1:5])
    html = (page / "index.html.in").read_text(encoding="utf-8")
    parts = {
        "/*UPLOT_CSS*/": (uplot / "uPlot.min.css").read_text(encoding="utf-8"),
        "/*UPLOT_JS*/": inline_script((uplot / "uPlot.iife.min.js").read_text(encoding="utf-8")),
        "/*TEXTS_JS*/": inline_script((page / "texts.js").read_text(encoding="utf-8")),
        "/*PAGE_JS*/": inline_script((page / "page.js").read_text(encoding="utf-8")),
        "/*WORKER_SOURCE*/": inline_script(
            module.read_text(encoding="utf-8") + "\n" + (page / "worker.js").read_text(encoding="utf-8")),
    }
    for mark, content in parts.items():
        if html.count(mark) != 1:
            sys.exit(f"assemble_page.py: {page / 'index.html.in'}: expected {mark} once")
        html = html.replace(mark, content)
    out.write_text(html, encoding="utf-8")


if __name__ == "__main__":
    main()
