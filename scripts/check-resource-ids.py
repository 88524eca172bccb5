#!/usr/bin/env python3
"""Fails when a source declares its own copy of a resource id.

Every resource id is a constant of the generated res/ResourceIds.h, made from
the resource table, or, for the few panel controls the table has no row for,
of src/res/ControlIds.h. A second declaration of an id beside them can drift
from the table unnoticed, so none is allowed: neither of a name the two
headers hold nor of any other name spelled as a resource id (ID…_), which
belongs in the table. In the module's and the host's own code (the
directories given with --bare) a resource id is written by its name, never
as a bare number: a number equal to a resource id there fails too, also
under a name of another form (kLayupsList = 10208). Usage:
  check-resource-ids.py GENERATED_HEADER CONTROL_IDS STAMP DIRECTORY... [--bare DIRECTORY...]
Writes STAMP when no source under the directories redeclares an id and none
under the --bare ones writes one as a number; otherwise names each place and
exits 1.
"""
import os
import re
import sys

from buildcheck import sources, verdict

CONSTANT = re.compile(r"^inline constexpr int (\w+) = (\d+);", re.M)
# A name given a number: a constant, an enumerator or one declarator of a list.
ASSIGNED = re.compile(r"\b(\w+)\s*=\s*-?\d")
DEFINED = re.compile(r"^\s*#\s*define\s+(\w+)\s+-?\d")
RESOURCE_NAME = re.compile(r"^ID[A-Z]*_\w+$")
# A decimal number of five digits or more, not part of a name, a longer
# number or a number with a fraction or digit separators.
NUMBER = re.compile(r"(?<![\w.'])(\d{5,})(?![\w.'])")
STRING = re.compile(r'"(?:\\.|[^"\\])*"')


def constants(path):
    with open(path, encoding="utf-8") as f:
        return {name: int(number) for name, number in CONSTANT.findall(f.read())}


def redeclarations(path, ids):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = line.split("//", 1)[0]
            names = ASSIGNED.findall(code) + DEFINED.findall(code)
            for name in names:
                if name in ids or RESOURCE_NAME.match(name):
                    yield number, name


def bare_numbers(path, names):
    """The resource ids written as numbers in the code of `path` (not in
    comments or strings), with their line and name."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = STRING.sub('""', line.split("//", 1)[0])
            for match in NUMBER.finditer(code):
                value = int(match.group(1))
                if value in names:
                    yield number, value, names[value]


def main(argv):
    args = argv[1:]
    bare = []
    if "--bare" in args:
        at = args.index("--bare")
        args, bare = args[:at], args[at + 1:]
    if len(args) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    header, control_header, stamp, directories = args[0], args[1], args[2], args[3:]
    table = constants(header)
    controls = constants(control_header)
    found = []
    for name, number in controls.items():
        if name in table:
            found.append(f"{control_header}: {name} has a row in the resource table; use that one")
        named = [other for other, value in table.items() if value == number]
        if named:
            found.append(f"{control_header}: {name} = {number} is {named[0]} of the resource table")
    ids = set(table) | set(controls)
    control_path = os.path.realpath(control_header)
    for source in sources(directories):
        if os.path.realpath(source) == control_path:
            continue
        for number, name in redeclarations(source, ids):
            if name in ids:
                found.append(f"{source}:{number}: {name} is declared again; "
                             "include res/ResourceIds.h (or res/ControlIds.h) instead")
            else:
                found.append(f"{source}:{number}: {name} is named as a resource id the resource table "
                             "does not hold; give it a row there")
    names = {}
    for name, number in list(controls.items()) + list(table.items()):
        names[number] = name
    resource_folder = os.path.realpath(os.path.dirname(control_path))
    for source in sources(bare):
        if os.path.realpath(source).startswith(resource_folder + os.sep):
            continue
        for number, value, name in bare_numbers(source, names):
            found.append(f"{source}:{number}: {value} is the resource id {name}; write its name")
    return verdict(stamp, found)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
