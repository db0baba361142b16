#!/usr/bin/env python3
"""Fails when a source file includes a folder its layer may not reach (docs/architecture.md draws them).

The engine knows nothing of the game; the race's folders stand in layers, each including only the ones
below it: race (with its controls) > traffic > car > road > audio > core; saved progress and the
developer's aids stand apart. A lower folder asks a higher one through an interface it owns.

    python3 tests/include_layers.py [REPOSITORY]
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

# Folder -> the top-level folders (besides itself and engine/) that its files may include.
BELOW = {
    "core": set(),
    "save": set(),
    "audio": {"core", "save"},
    "road": {"core", "save", "audio"},
    "car": {"core", "save", "audio", "road"},
    "traffic": {"core", "save", "audio", "road", "car"},
    # The front end and the services reach each other (the services' screens use the localized labels).
    "services": {"core", "save", "audio", "frontend"},
    "frontend": {"core", "save", "audio", "services"},
    "race": {"core", "save", "audio", "road", "car", "traffic", "frontend", "services"},
    "devaids": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def main():
    faults = []
    for top in sorted(list(BELOW) + ["engine"]):
        allowed = {top, "engine"} | BELOW.get(top, set())
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and m.group(1) not in allowed:
                            faults.append("%s:%d: %s/ may not include %s/" %
                                          (os.path.relpath(path, ROOT), number, top, m.group(1)))
    for fault in faults:
        print(fault)
    if not os.path.isdir(os.path.join(ROOT, "engine")):
        print("no engine/ folder under", ROOT)
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
