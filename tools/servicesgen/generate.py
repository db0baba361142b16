#!/usr/bin/env python3
"""Writes the desktop services' content: the pictures (pictures.py) and the UI models (models.py) of the
rewarded video, the game services' screens and the share notice. Output is deterministic and
committed; run it again after changing either file: python3 tools/servicesgen/generate.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import models  # noqa: E402
import pictures  # noqa: E402

if __name__ == "__main__":
    pictures.main()
    models.main()
