#!/usr/bin/env python3
"""Writes an archive shaped like the shipped package: about 13.6 MB, 77 entries
(15 folders, 62 files of which 3 stored), names as in the package.

Usage: make_bench_archive.py ARCHIVE
"""
import os
import random
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "package"))
import zip_archive  # noqa: E402

TOP = "QVToolLauncherPackage/"
WHEN = (2024, 3, 1, 12, 0, 0)


def names():
    folders = [TOP] + [TOP + "tarnlink%d/" % n for n in range(5, 13)] + [TOP + "tarnlink/"] + \
              [TOP + "tarnlink/tarnlink%d/" % n for n in range(5, 10)]
    files = {TOP: ["Quorin_tool_compare_download.exe", "Tarnlink.dll", "tarnlink.ini", "ControlLib.dll",
                   "config.ini", "edid.txt", "initcode.txt", "compare.txt", "backup_eeprom.txt", "Log.txt"] +
                  ["Tarnlink%d.dll" % n for n in range(5, 10)] + ["runtime%02d.dll" % n for n in range(19)]}
    for n in range(5, 13):
        files[TOP + "tarnlink%d/" % n] = ["Tarnlink%d.dll" % n, "ControlLib.dll"]
    files[TOP + "tarnlink/"] = ["Tarnlink.dll", "tarnlink.ini"]
    for n in range(5, 10):
        files[TOP + "tarnlink/tarnlink%d/" % n] = ["Tarnlink%d.dll" % n, "ControlLib.dll"]
    return folders, files


def main(path):
    rng = random.Random(20240301)
    folders, files = names()
    count = sum(len(v) for v in files.values())
    assert len(folders) == 15 and count == 62, (len(folders), count)
    # Half random, half repetitive: deflate halves each file, roughly as with program files.
    weights = [rng.uniform(0.2, 1.8) for _ in range(count)]
    stored = (3, 20, 40)
    scale = 13_090_000 / sum(w for i, w in enumerate(weights) if i not in stored)
    entries, index = [], 0
    for folder in folders:
        entries.append((folder, None, WHEN, None))
        for name in files[folder]:
            noise = int(weights[index] * scale)
            data = rng.randbytes(noise) + bytes(range(256)) * (noise // 256)
            method = zipfile.ZIP_STORED if index in stored else zipfile.ZIP_DEFLATED
            if method == zipfile.ZIP_STORED:
                data = rng.randbytes(150_000)
            entries.append((folder + name, data, WHEN, method))
            index += 1
    zip_archive.write_archive(path, entries)
    zip_archive.verify(path, TOP.rstrip("/"))
    print("bench archive: %d entries, %d bytes" % (len(entries), os.path.getsize(path)))


if __name__ == "__main__":
    main(sys.argv[1])
