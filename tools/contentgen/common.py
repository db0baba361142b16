"""Where the content generators read and write.

Every generator writes below OUT: the repository itself by default, so that its output lands in the
committed assets/ (and tools/adservice/media/), or the folder named by CONTENTGEN_OUT, which is how
generate.py --check regenerates everything into a temporary folder and compares it with the tree.
What a generator reads (hand-made models it builds on) always comes from the repository's own assets.
"""
import os

REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SOURCE_ASSETS = os.path.join(REPO, "assets")

OUT = os.path.abspath(os.environ.get("CONTENTGEN_OUT") or REPO)
ASSETS = os.path.join(OUT, "assets")
AD_MEDIA = os.path.join(OUT, "tools", "adservice", "media")
