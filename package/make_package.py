#!/usr/bin/env python3
"""Zips the package from its resolved file list and checks the archive's headers.

Usage: make_package.py LIST ARCHIVE REPORT
LIST lines: NAME<TAB>folder | NAME<TAB>file<TAB>PATH | NAME<TAB>missing<TAB>WHAT | NAME<TAB>omitted<TAB>WHY
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zip_archive  # noqa: E402

TOP = "QVToolLauncherPackage"


def main(list_path, archive_path, report_path):
    entries, notes, unresolved = [], [], []
    with open(list_path, encoding="ascii") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if not parts[0]:
                continue
            name, kind = parts[0], parts[1]
            if kind == "folder":
                entries.append((name, None, zip_archive.dos_date_time(os.path.getmtime(list_path)), None))
            elif kind == "file" and os.path.isfile(parts[2]):
                with open(parts[2], "rb") as data:
                    entries.append((name, data.read(), zip_archive.dos_date_time(os.path.getmtime(parts[2])), None))
            elif kind == "omitted":
                notes.append("omitted %s: %s" % (name, parts[2]))
            else:
                why = parts[2] if kind == "missing" else "there is no file %s" % parts[2]
                unresolved.append("package: contents.txt row %s does not resolve: %s" % (name, why))
    if unresolved:
        sys.exit("\n".join(unresolved + ["package: no archive written"]))
    tmp = archive_path + ".tmp"
    zip_archive.write_archive(tmp, entries)
    checked = zip_archive.verify(tmp, TOP)
    os.replace(tmp, archive_path)
    folders = sum(1 for e in checked if e["name"].endswith(b"/"))
    stored = sum(1 for e in checked if not e["name"].endswith(b"/") and e["method"] == 0)
    summary = "package: %d entries (%d folders, %d files: %d stored, %d deflated), %d bytes" % (
        len(checked), folders, len(checked) - folders, stored, len(checked) - folders - stored,
        os.path.getsize(archive_path))
    with open(report_path, "w") as report:
        report.write(summary + "\n")
        for note in notes:
            report.write(note + "\n")
    print(summary)
    for note in notes:
        print("  " + note)


if __name__ == "__main__":
    main(*sys.argv[1:4])
