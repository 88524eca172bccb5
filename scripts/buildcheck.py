"""What the build's source checks share: the sources they read, and their
verdict (the places found, or the stamp that says none was)."""
import os
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def sources(directories):
    """The C++ sources and headers under the directories, in a fixed order."""
    for directory in directories:
        for root, dirs, files in os.walk(directory):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, name)


def verdict(stamp, found, heading=None):
    """Prints the places found (under `heading`, indented, when given) and
    answers 1; with none, writes STAMP and answers 0."""
    if found:
        text = heading + "\n  " + "\n  ".join(found) if heading else "\n".join(found)
        print(text, file=sys.stderr)
        return 1
    with open(stamp, "w", encoding="utf-8") as f:
        f.write("ok\n")
    return 0
