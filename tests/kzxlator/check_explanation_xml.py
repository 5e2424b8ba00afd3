#!/usr/bin/env python3
"""Reads every shipped explanation file (*.txt and *.err below the given errors directories)
with a standard XML reader: each must be well-formed XML whose declaration is complete and
whose root element is kzdocument, so that tools outside this system can read what we install.
Exits 1 and names every file that fails."""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

DECLARATION = '<?xml version="1.0"?>'


def problems(path):
    with open(path, "rb") as stream:
        first = stream.readline().decode("utf-8", "replace").rstrip("\r\n")
    if not first.startswith(DECLARATION):
        yield f"first line {first!r} is not the declaration {DECLARATION!r}"
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        yield f"not well-formed: {error}"
        return
    if root.tag.lower() != "kzdocument":
        yield f"root element is {root.tag!r}"


def main(directories):
    files = sorted(path for directory in directories
                   for path in pathlib.Path(directory).rglob("*")
                   if path.is_file() and path.suffix in (".txt", ".err"))
    if not files:
        print("no explanation files found in", ", ".join(directories))
        return 1
    failed = False
    for path in files:
        for problem in problems(path):
            print(f"{path}: {problem}")
            failed = True
    print(f"{len(files)} explanation file(s) read")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
