"""Where the content generators read and write.

Every generator writes below OUT: the repository itself by default, so that its output lands in the
committed assets/ (and tools/adservice/media/), or the folder named by CONTENTGEN_OUT, which is how
generate.py --check regenerates everything into a temporary folder and compares it with the tree.
What a generator reads (hand-made models it builds on) always comes from the repository's own assets.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import write_png  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SOURCE_ASSETS = os.path.join(REPO, "assets")

OUT = os.path.abspath(os.environ.get("CONTENTGEN_OUT") or REPO)
ASSETS = os.path.join(OUT, "assets")
AD_MEDIA = os.path.join(OUT, "tools", "adservice", "media")


def write_json(rel, doc):
    """Writes a scene, model or prefab document as assets/<rel>.json: one space of indent, text as it
    stands (the menus carry every language), a newline at the end; the one JSON writer of the content."""
    path = os.path.join(ASSETS, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", rel + ".json")


def write_texture(rel, width, height, pixels):
    """Writes assets/<rel> (a PNG) from a flat list of (r, g, b, a) tuples, rows from the top."""
    write_png(os.path.join(ASSETS, rel), width, height, pixels)
    print("wrote", rel)
