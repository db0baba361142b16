#!/usr/bin/env python3
"""Writes the desktop services' content: the pictures (services_pictures.py) and the UI models (services_models.py) of the
rewarded video, the game services' screens and the share notice. Output is deterministic and
committed; run it again after changing either file: python3 tools/contentgen/services.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import services_models as models  # noqa: E402
import services_pictures as pictures  # noqa: E402

if __name__ == "__main__":
    pictures.main()
    models.main()
