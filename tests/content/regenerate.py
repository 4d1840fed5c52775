#!/usr/bin/env python3
"""Runs every content generator into a scratch copy of the tree and fails on any difference from
the checked-in files: what assets/ (and the engine's test room) hold is what the generators make
from their tables and the level files.

    regenerate.py SOURCE_DIR

Each generator runs as written, with no arguments, from a copy of the files it reads (the tools,
the level files), so it writes into the copy; then every file it wrote is compared with the same
path in SOURCE_DIR, and every content file in assets/ must be one that a generator wrote.
"""
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile

GENERATORS = ["assets/tools/gen_shell.py", "assets/tools/gen_level1.py", "assets/tools/gen_level2.py",
              "assets/tools/gen_level3.py", "tests/engine/testlevel/gen_content.py"]
INPUTS = ["assets/tools", "levels", "tests/engine/testlevel/gen_content.py", "tests/engine/testlevel/testlevel.json"]


def files_under(root):
    out = set()
    for d, _, names in os.walk(root):
        out |= {os.path.relpath(os.path.join(d, n), root) for n in names}
    return {f for f in out if "__pycache__" not in f}


def main():
    src = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        for p in INPUTS:
            s, d = os.path.join(src, p), os.path.join(tmp, p)
            os.makedirs(os.path.dirname(d), exist_ok=True)
            (shutil.copytree if os.path.isdir(s) else shutil.copy2)(s, d)
        given = files_under(tmp)
        faults = []
        for g in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(tmp, g)], cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append("%s failed (status %d):\n%s" % (g, run.returncode, run.stderr))
        written = files_under(tmp) - given
        for f in sorted(written):
            if not os.path.exists(os.path.join(src, f)):
                faults.append("%s: written by a generator but not checked in" % f)
            elif not filecmp.cmp(os.path.join(tmp, f), os.path.join(src, f), shallow=False):
                faults.append("%s: differs from what its generator writes (run the generator, check the file in)" % f)
        for f in sorted(glob.glob(os.path.join(src, "assets", "*.json"))):
            if os.path.relpath(f, src) not in written:
                faults.append("%s: no generator writes it" % os.path.relpath(f, src))
        if not written:
            faults.append("the generators wrote nothing")
    for f in faults:
        print(f)
    print("%d generated files, %d faults" % (len(written), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
