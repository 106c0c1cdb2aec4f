#!/usr/bin/env python3
"""Writes the launcher tests' archives into the folder given.

Usage: make_fixtures.py FOLDER PROBE_TOOL
"""
import calendar
import os
import struct
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "package"))
import zip_archive  # noqa: E402

WHEN = (2021, 6, 15, 13, 45, 30)
STORED, DEFLATED = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
BIG = b"".join(b"line %05d of a text that deflates well\r\n" % i for i in range(1500))  # > 8192 bytes


def folder(name):
    return (name, None, WHEN, None)


def file(name, data, method=None, when=WHEN):
    return (name, data, when, method)


def patch_entry(path, name, patch):
    """Applies patch(blob, entry) -> blob to the entry of that name."""
    with open(path, "rb") as f:
        blob = bytearray(f.read())
    for entry in zip_archive.read_headers(bytes(blob)):
        if entry["name"] == name.encode():
            blob = patch(blob, entry)
    with open(path, "wb") as f:
        f.write(blob)


def central_offset(blob, entry):
    at = struct.unpack_from("<I", blob, len(blob) - 6)[0]
    while struct.unpack_from("<I", blob, at + 42)[0] != entry["local"]:
        at += 46 + sum(struct.unpack_from("<HHH", blob, at + 28))
    return at


def ntfs_times_extra(when):
    """The NTFS extra field (tag 10): one attribute (tag 1) with the three FILETIMEs."""
    ticks = (calendar.timegm(when) + 11644473600) * 10 ** 7
    return struct.pack("<HHIHHQQQ", 0x000A, 32, 0, 1, 24, ticks, ticks, ticks)


def with_extra_and_attributes(path, extra, attributes):
    """Gives every central entry the extra field and these attributes (folders keep theirs too)."""
    with open(path, "rb") as f:
        blob = f.read()
    end = len(blob) - 22
    total, _, cd_offset = struct.unpack_from("<HII", blob, end + 10)
    out = bytearray(blob[:cd_offset])
    at = cd_offset
    for _ in range(total):
        nlen, xlen, clen = struct.unpack_from("<HHH", blob, at + 28)
        head = bytearray(blob[at:at + 46])
        old_attributes = struct.unpack_from("<I", head, 38)[0]
        struct.pack_into("<H", head, 30, xlen + len(extra))
        struct.pack_into("<I", head, 38, old_attributes | attributes)
        rest = blob[at + 46:at + 46 + nlen + xlen]
        out += head + rest + extra + blob[at + 46 + nlen + xlen:at + 46 + nlen + xlen + clen]
        at += 46 + nlen + xlen + clen
    tail = bytearray(blob[end:])
    struct.pack_into("<I", tail, 12, len(out) - cd_offset)
    with open(path, "wb") as f:
        f.write(out + tail)


def set_crc(blob, entry):
    wrong = entry["crc"] ^ 0x5A5A5A5A
    struct.pack_into("<I", blob, entry["local"] + 14, wrong)
    struct.pack_into("<I", blob, central_offset(blob, entry) + 16, wrong)
    return blob


def set_bad_date(blob, entry):
    # Month 13, day 31 of 2021: no MS-DOS date.
    bad = ((2021 - 1980) << 9) | (13 << 5) | 31
    struct.pack_into("<H", blob, entry["local"] + 12, bad)
    struct.pack_into("<H", blob, central_offset(blob, entry) + 14, bad)
    return blob


def break_deflate(blob, entry):
    blob[entry["data"]] = 0xFF  # a final block of the reserved type
    return blob


def main(out, probe):
    os.makedirs(out, exist_ok=True)
    with open(probe, "rb") as f:
        probe_exe = f.read()
    w = lambda name, entries: zip_archive.write_archive(os.path.join(out, name), entries)

    w("stored_and_deflated.zip", [folder("pkg/"), file("pkg/stored.txt", b"stored data\r\n", STORED),
                                  file("pkg/deflated.txt", BIG, DEFLATED), file("pkg/empty.txt", b"", STORED)])
    w("folders_late.zip", [file("late/sub/a.txt", b"a", STORED), folder("late/"), folder("late/sub/"),
                           file("late/sub/b.txt", b"b", DEFLATED)])
    w("folders_missing.zip", [file("deep/er/est/a.txt", BIG, DEFLATED), file("deep\\back\\b.txt", b"b", STORED)])
    w("crc_mismatch.zip", [folder("pkg/"), file("pkg/bad.txt", BIG, DEFLATED), file("pkg/after.txt", b"x")])
    patch_entry(os.path.join(out, "crc_mismatch.zip"), "pkg/bad.txt", set_crc)
    w("broken_deflate.zip", [file("broken.txt", BIG, DEFLATED), file("after.txt", b"x")])
    patch_entry(os.path.join(out, "broken_deflate.zip"), "broken.txt", break_deflate)
    w("empty.zip", [])
    # minizip never finds an end record at offset 0; the same empty archive behind
    # a few bytes of something else (as in a self-extracting file) it opens.
    with open(os.path.join(out, "empty.zip"), "rb") as f:
        empty = f.read()
    with open(os.path.join(out, "empty_behind_data.zip"), "wb") as f:
        f.write(b"stub" + empty)
    w("unsafe_names.zip", [file("/rooted.txt", b"x"), file("\\rooted2.txt", b"x"), file("../up.txt", b"x"),
                           file("pkg/../../up2.txt", b"x"), file("pkg/..\\..\\up3.txt", b"x"),
                           file("C:/drive.txt", b"x"), file("pkg/ .. /up4.txt", b"x"), folder("../upfolder/"),
                           file("pkg/./ok.txt", b"ok")])
    w("long_name.zip", [file("pkg/" + "n" * 300 + ".txt", b"x"), file("pkg/ok.txt", b"ok")])
    w("times.zip", [file("odd.txt", b"t", STORED, (2021, 6, 15, 13, 45, 31)),
                    file("bad_date.txt", b"t", STORED)])
    patch_entry(os.path.join(out, "times.zip"), "bad_date.txt", set_bad_date)
    # NTFS times (here years before the DOS date-time) and hidden, read-only and
    # archive attributes in every central entry.
    w("ntfs_times_attributes.zip", [folder("pkg/"), file("pkg/stored.txt", b"stored data\r\n", STORED),
                                    folder("pkg/sub/"), file("pkg/sub/deflated.txt", BIG, DEFLATED)])
    with_extra_and_attributes(os.path.join(out, "ntfs_times_attributes.zip"),
                              ntfs_times_extra((2005, 5, 5, 5, 5, 4)), 0x23)
    w("other_package.zip", [folder("QVToolLauncherPackage/"), file("QVToolLauncherPackage/other.txt", b"other")])
    w("probe_package.zip", [folder("QVToolLauncherPackage/"),
                            file("QVToolLauncherPackage/Quorin_tool_compare_download.exe", probe_exe),
                            file("QVToolLauncherPackage/probe.bat.exe", probe_exe),
                            file("QVToolLauncherPackage/probe.exe", probe_exe),
                            folder("QVToolLauncherPackage/sub.bat/"),
                            file("QVToolLauncherPackage/sub.bat/probe.exe", probe_exe),
                            file("QVToolLauncherPackage/run.bat", b"@echo %* > bat-ran.txt\r\n"),
                            folder("QVToolLauncherPackage/tarnlink6/"),
                            file("QVToolLauncherPackage/tarnlink6/data.txt", BIG)])
    with open(os.path.join(out, "not_a_zip.zip"), "wb") as f:
        f.write(b"this is no archive")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
