#!/usr/bin/env python3
"""Fails when a module file reaches the in-memory host's implementation.

The module sees the host only through what the host publishes. This follows
every quoted #include of the module's sources, through the module's own
headers and the platform's, as the compiler would find them on the module's
include path, and names each chain that ends in one of the implementation's
headers: a forbidden header, or any header in a forbidden folder. A name the
include path does not find is looked for in the forbidden folders too, so a
file that names the implementation is caught even though the compiler would
not find it. Usage:
  check-module-includes.py STAMP --include DIR... --forbid HEADER-OR-DIR... --sources DIR...
Writes STAMP when no chain is found; otherwise prints the chains and exits 1.
"""
import os
import re
import sys

from buildcheck import sources, verdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def parse(argv):
    stamp, groups, key = argv[1], {"--include": [], "--forbid": [], "--sources": []}, None
    for arg in argv[2:]:
        if arg in groups:
            key = arg
        elif key:
            groups[key].append(arg)
    forbid = [os.path.realpath(f) for f in groups["--forbid"]]
    return stamp, [d for d in groups["--include"] if d], forbid, groups["--sources"]


def is_forbidden(path, forbid):
    return any(path == f or path.startswith(f + os.sep) for f in forbid)


def resolve(name, including, include_dirs):
    for directory in [os.path.dirname(including)] + include_dirs:
        path = os.path.join(directory, name)
        if os.path.isfile(path):
            return os.path.realpath(path)
    return None  # a system or generated header: not the host's


def main(argv):
    if len(argv) < 2 or "--sources" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    stamp, include_dirs, forbidden, source_dirs = parse(argv)
    search = include_dirs + [f for f in forbidden if os.path.isdir(f)]
    includes = {}

    def included(path):
        if path not in includes:
            with open(path, encoding="utf-8", errors="replace") as f:
                names = INCLUDE.findall(f.read())
            includes[path] = [p for p in (resolve(n, path, search) for n in names) if p]
        return includes[path]

    found = []
    for source in sources(source_dirs):
        start = os.path.realpath(source)
        # Depth-first, remembering how each header was reached.
        seen, stack = {start: None}, [start]
        while stack:
            path = stack.pop()
            for header in included(path):
                if header in seen:
                    continue
                seen[header] = path
                if is_forbidden(header, forbidden):
                    chain, step = [header], path
                    while step:
                        chain.append(step)
                        step = seen[step]
                    found.append(" includes ".join(os.path.relpath(p) for p in reversed(chain)))
                else:
                    stack.append(header)
    return verdict(stamp, found, "The module reaches the host's implementation:")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
