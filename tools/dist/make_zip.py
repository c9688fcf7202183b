#!/usr/bin/env python3
"""make_zip.py --dates-from SOURCE_DIR ZIP NAME=FILE...: packs the files into ZIP under their
names, in the order given, so that every build of one commit gives the same bytes.

Nothing of the machine goes in: every entry has the date of the source's last commit (or
SOURCE_DATE_EPOCH when set, or 1980-01-01 outside a git checkout), the same MS-DOS attributes,
no extra fields, and is deflated at level 9.
"""

import argparse
import os
import subprocess
import time
import zipfile
from pathlib import Path

EARLIEST_ZIP_DATE = (1980, 1, 1, 0, 0, 0)
FILE_ATTRIBUTE_ARCHIVE = 0x20


def entry_date(source):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    try:
        if not epoch:
            epoch = subprocess.run(["git", "-C", str(source), "log", "-1", "--format=%ct"], check=True,
                                   capture_output=True, text=True).stdout
        return max(time.gmtime(int(epoch))[:6], EARLIEST_ZIP_DATE)
    except (OSError, ValueError, subprocess.CalledProcessError):
        return EARLIEST_ZIP_DATE


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dates-from", required=True, type=Path, help="the source tree")
    parser.add_argument("zip", type=Path)
    parser.add_argument("files", nargs="+", metavar="NAME=FILE")
    args = parser.parse_args()

    date = entry_date(args.dates_from)
    args.zip.parent.mkdir(parents=True, exist_ok=True)
    partial = args.zip.with_name(args.zip.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for pair in args.files:
            name, _, path = pair.partition("=")
            entry = zipfile.ZipInfo(name, date_time=date)
            entry.create_system = 0  # MS-DOS, whatever system packs it
            entry.external_attr = FILE_ATTRIBUTE_ARCHIVE  # as Windows' own zip folders write it
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, Path(path).read_bytes(), compresslevel=9)
    partial.replace(args.zip)


if __name__ == "__main__":
    main()
