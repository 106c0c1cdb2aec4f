"""Writes and checks zip archives of the form the launcher's extractor reads.

The form: local headers, central directory, end record as the last 22 bytes; no
zip64; methods 0 or 8; general-purpose flags 0 (no encryption, no data
descriptors, names not marked UTF-8); ASCII names with '/' only; a folder's entry
ends with '/' and comes before everything inside it.
"""
import struct
import time
import zipfile
import zlib

LOCAL = 0x04034B50
CENTRAL = 0x02014B50
END = 0x06054B50
ATTR_FOLDER = 0x10
ATTR_ARCHIVE = 0x20


def dos_date_time(seconds):
    t = time.localtime(seconds)
    return max(t.tm_year, 1980), t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec


def write_archive(path, entries):
    """entries: (name, data or None for a folder, date_time tuple, method or None).

    method None picks deflate unless deflating does not make the entry smaller.
    """
    with zipfile.ZipFile(path, "w") as archive:
        for name, data, date_time, method in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 0
            if data is None:
                info.external_attr = ATTR_FOLDER
                info.compress_type = zipfile.ZIP_STORED
                archive.writestr(info, b"")
                continue
            if method is None:
                packer = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15)
                packed = packer.compress(data) + packer.flush()
                method = zipfile.ZIP_DEFLATED if len(packed) < len(data) else zipfile.ZIP_STORED
            info.external_attr = ATTR_ARCHIVE
            info.compress_type = method
            archive.writestr(info, data)


def read_headers(blob):
    """The central directory's entries with their local headers, checked against each other."""
    if len(blob) < 22 or struct.unpack_from("<I", blob, len(blob) - 22)[0] != END:
        raise ValueError("the end record is not the last 22 bytes")
    (_, disk, cd_disk, here, total, cd_size, cd_offset, comment) = struct.unpack_from("<IHHHHIIH", blob, len(blob) - 22)
    if disk or cd_disk or here != total or comment:
        raise ValueError("more than one volume, or an archive comment")
    if cd_offset + cd_size != len(blob) - 22:
        raise ValueError("central directory does not end at the end record")
    entries = []
    at = cd_offset
    for _ in range(total):
        fields = struct.unpack_from("<IHHHHHHIIIHHHHHII", blob, at)
        (sig, _made, _need, flags, method, mtime, mdate, crc, csize, usize, nlen, xlen, clen, _disk, _iattr,
         _eattr, local) = fields
        if sig != CENTRAL:
            raise ValueError("bad central directory signature at %d" % at)
        name = blob[at + 46:at + 46 + nlen]
        at += 46 + nlen + xlen + clen
        lsig, _lneed, lflags, lmethod, lmtime, lmdate, lcrc, lcsize, lusize, lnlen, lxlen = struct.unpack_from(
            "<IHHHHHIIIHH", blob, local)
        if lsig != LOCAL:
            raise ValueError("bad local header signature for %r" % name)
        if blob[local + 30:local + 30 + lnlen] != name:
            raise ValueError("local and central names differ for %r" % name)
        if (lflags, lmethod, lmtime, lmdate, lcrc, lcsize, lusize) != (flags, method, mtime, mdate, crc, csize, usize):
            raise ValueError("local and central headers differ for %r" % name)
        entries.append(dict(name=name, flags=flags, method=method, extra=xlen + lxlen, crc=crc,
                            packed=csize, size=usize, local=local, data=local + 30 + lnlen + lxlen))
    return entries


def verify(path, top):
    """Raises ValueError unless the archive has the form above with top as its first folder."""
    with open(path, "rb") as f:
        blob = f.read()
    entries = read_headers(blob)
    seen = set()
    for index, entry in enumerate(entries):
        raw = entry["name"]
        try:
            name = raw.decode("ascii")
        except UnicodeDecodeError:
            raise ValueError("name is not ASCII: %r" % raw)
        if entry["flags"] != 0:
            raise ValueError("flags %#x in %s" % (entry["flags"], name))
        if entry["method"] not in (0, 8):
            raise ValueError("method %d in %s" % (entry["method"], name))
        if entry["extra"]:
            raise ValueError("extra field (zip64?) in %s" % name)
        if "\\" in name or name.startswith("/") or ".." in name.split("/"):
            raise ValueError("not a relative '/' name: %s" % name)
        if index == 0 and name != top + "/":
            raise ValueError("first entry is %s, not the folder %s/" % (name, top))
        parent = name.rstrip("/").rpartition("/")[0]
        if index > 0 and parent + "/" not in seen:
            raise ValueError("%s comes before its folder's entry" % name)
        if name.endswith("/"):
            seen.add(name)
        elif entry["size"] and zlib.crc32(unpacked(blob, entry)) != entry["crc"]:
            raise ValueError("CRC of %s differs" % name)
    return entries


def unpacked(blob, entry):
    data = blob[entry["data"]:entry["data"] + entry["packed"]]
    return zlib.decompress(data, -15) if entry["method"] == 8 else data
