# Prints an HDF5 file as text for the tests to compare, one line an object:
#   <path>\tgroup
#   <path>\t<dtype> <shape> <values as JSON>      (datasets)
#   <path>@<name>\t<dtype> <shape> <values>       (numeric attributes)
#   <path>@<name>\tstring <charset> <JSON text>   (string attributes)
# Members are listed in the order the file keeps them (creation order where
# the group tracks it), attributes by name.
import json
import sys

import h5py
import numpy


def numeric(value):
    a = numpy.asarray(value)
    return f"{a.dtype.name} {list(a.shape)} {json.dumps(a.tolist())}"


def attributes(path, obj, out):
    for name in sorted(obj.attrs):
        key = f"{path}@{name}"
        value = obj.attrs[name]
        stored = obj.attrs.get_id(name).get_type()
        if isinstance(stored, h5py.h5t.TypeStringID):
            charset = "utf-8" if stored.get_cset() == h5py.h5t.CSET_UTF8 else "ascii"
            text = value.decode() if isinstance(value, bytes) else value
            out.append(f"{key}\tstring {charset} {json.dumps(text, ensure_ascii=False)}")
        else:
            out.append(f"{key}\t{numeric(value)}")


def members(group):
    for index in (h5py.h5.INDEX_CRT_ORDER, h5py.h5.INDEX_NAME):
        names = []
        try:
            group.id.links.iterate(lambda name: names.append(name.decode()), idx_type=index)
            return names
        except (KeyError, ValueError, RuntimeError):
            continue  # creation order not tracked here
    return []


def walk(path, group, out):
    attributes(path or "/", group, out)
    for name in members(group):
        member = group[name]
        member_path = f"{path}/{name}"
        if isinstance(member, h5py.Group):
            out.append(f"{member_path}\tgroup")
            walk(member_path, member, out)
        else:
            out.append(f"{member_path}\t{numeric(member[()])}")
            attributes(member_path, member, out)


def main():
    out = []
    with h5py.File(sys.argv[1], "r") as f:
        walk("", f, out)
    sys.stdout.reconfigure(encoding="utf-8")
    print("\n".join(out))


main()
