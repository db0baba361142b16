#!/usr/bin/env python3
"""Regenerates the committed content, or checks that it is current.

    python3 tools/contentgen/generate.py                 every generator, into the tree
    python3 tools/contentgen/generate.py --check [NAME]  into a temporary folder, compared with the tree

The build target "content" runs the first form (with the studio's pictures); ./test runs the second,
one test per generator, so a change to a generator without its output committed (or the other way
round) fails. What the check cannot see: a file that a generator no longer writes but that is still
committed, and the studio's pictures, which are screenshots of the game through the GPU's rasterizer
(they differ between drivers and need a release build and a display).
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))

# In the order they run: the studio renders the race scenes and the car that the others write, so it
# comes last.
GENERATORS = {
    "textures": "tools/contentgen/textures.py",
    "race": "tools/contentgen/race.py",
    "menus": "tools/contentgen/menus.py",
    "services": "tools/contentgen/services.py",
    "promotions": "tools/contentgen/promotions.py",
    # Writes next to itself (assets/traffic/), so the check runs a copy of it in the temporary folder.
    "traffic": "assets/traffic/generate.py",
    "studio": "tools/contentgen/studio.py",
}
CHECKED = [name for name in GENERATORS if name != "studio"]


def run(name, out):
    """Runs one generator with its output below `out` (the repository, or a temporary folder)."""
    script = os.path.join(REPO, GENERATORS[name])
    env = dict(os.environ)
    if out != REPO:
        env["CONTENTGEN_OUT"] = out
        if not GENERATORS[name].startswith("tools/contentgen/"):
            copy = os.path.join(out, GENERATORS[name])
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copy(script, copy)
            script = copy
    subprocess.run([sys.executable, script], env=env, check=True, stdout=subprocess.DEVNULL)
    if out != REPO and script != os.path.join(REPO, GENERATORS[name]):
        os.remove(script)


def check(name):
    """Regenerates `name` into a temporary folder; returns the files that differ from the tree."""
    with tempfile.TemporaryDirectory(prefix="contentgen-") as out:
        run(name, out)
        written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, files in os.walk(out) for f in files)
        if not written:
            return ["(%s wrote nothing)" % name]
        return [rel for rel in written
                if not os.path.isfile(os.path.join(REPO, rel))
                or not filecmp.cmp(os.path.join(out, rel), os.path.join(REPO, rel), shallow=False)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare fresh output with the tree")
    parser.add_argument("names", nargs="*", help="generators (default: all): " + ", ".join(GENERATORS))
    args = parser.parse_args()
    names = args.names or (CHECKED if args.check else list(GENERATORS))
    unknown = [n for n in names if n not in GENERATORS or (args.check and n not in CHECKED)]
    if unknown:
        parser.error("no such generator%s: %s" % (" to check" if args.check else "", ", ".join(unknown)))
    stale = False
    for name in names:
        started = time.monotonic()
        if not args.check:
            run(name, REPO)
            print("%s: written (%.1f s)" % (name, time.monotonic() - started))
            continue
        differ = check(name)
        print("%s: %s (%.1f s)" % (name, "stale" if differ else "current", time.monotonic() - started))
        for rel in differ:
            print("  differs from the committed file:", rel)
        stale = stale or bool(differ)
    if stale:
        print("Run python3 tools/contentgen/generate.py (or build the target \"content\") and commit the output.")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
