#!/usr/bin/env python3
"""The package step: a listed file that does not resolve fails it, naming the row;
an omitted file is only a note."""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "package", "make_package.py")
TOP = "QVToolLauncherPackage/"


class MakePackage(unittest.TestCase):
    def run_list(self, rows):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        data = os.path.join(folder, "data.txt")
        with open(data, "w") as f:
            f.write("data")
        listing = os.path.join(folder, "list.txt")
        with open(listing, "w") as f:
            for row in [(TOP, "folder"), (TOP + "data.txt", "file", data)] + rows:
                f.write("\t".join(row) + "\n")
        archive = os.path.join(folder, "package.zip")
        run = subprocess.run([sys.executable, SCRIPT, listing, archive, os.path.join(folder, "report.txt")],
                             capture_output=True, text=True)
        return run, archive

    def test_unresolved_rows_fail_naming_the_row(self):
        cases = [
            ("target", (TOP + "Tarnlink.dll", "missing", "target Tarnlink is not part of this build"),
             "row QVToolLauncherPackage/Tarnlink.dll does not resolve: target Tarnlink is not part of this build"),
            ("file", (TOP + "config.ini", "file", "/no/such/config.ini"),
             "row QVToolLauncherPackage/config.ini does not resolve: there is no file /no/such/config.ini"),
        ]
        for label, row, message in cases:
            with self.subTest(label):
                run, archive = self.run_list([row])
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(archive))

    def test_omitted_row_is_a_note_and_no_entry(self):
        run, archive = self.run_list([(TOP + "runtime-dlls", "omitted", "not ours to ship")])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("omitted QVToolLauncherPackage/runtime-dlls: not ours to ship", run.stdout)
        with zipfile.ZipFile(archive) as z:
            self.assertEqual(z.namelist(), [TOP, TOP + "data.txt"])


if __name__ == "__main__":
    unittest.main()
