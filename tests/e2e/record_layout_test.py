#!/usr/bin/env python3
"""The scripts' description of the record (kuru_record.LAYOUT) against the C++ structs it
describes: every struct and field of the record's headers is there, in order, with its type
and count; every size and offset the headers pin with a static_assert is the one the scripts
use; and the scripts' offsets follow from the fields, each at its natural alignment.

    record_layout_test.py SOURCE_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kuru_record  # noqa: E402

HEADERS = ("engine/geometry/touch_calibration.h", "system/record/kuru_all_log.h")
SCALARS = {"uint32_t": "I", "int32_t": "i", "uint16_t": "H", "char16_t": "H"}


def snake(name):
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).lower()


def parse(text, constants):
    """The header's constants (into `constants`), structs, sizeof and offsetof assertions."""
    text = re.sub(r"//[^\n]*", "", text)
    for name, expr in re.findall(r"inline constexpr int (\w+) = ([^;]+);", text):
        constants[name] = eval(expr, {"__builtins__": {}}, dict(constants))
    structs = {}
    for name, body in re.findall(r"struct (\w+) \{(.*?)\};", text, re.S):
        structs[name] = [(snake(field), kind, int(count) if count.isdigit() else constants[count] if count else 1)
                         for kind, field, count in re.findall(r"(\w+) (\w+)(?:\[(\w+)\])?;", body)]
    sizes = [(k, int(v, 0)) for k, v in re.findall(r"static_assert\(sizeof\((\w+)\) == (\w+)\);", text)]
    offsets = [(re.findall(r"offsetof\((\w+), (\w+)\)", terms), int(v, 0))
               for terms, v in re.findall(r"static_assert\(((?:offsetof\(\w+, \w+\)(?: \+ )?)+) == (\w+)\);", text)]
    return structs, sizes, offsets


def natural_layout(kind):
    """Size and alignment of a type laid out as the compiler lays out these structs."""
    if kind not in kuru_record.LAYOUT:
        size = kuru_record.size_of(kind)
        return size, size
    offset, align = 0, 1
    for _, field_kind, count in kuru_record.LAYOUT[kind][1].values():
        size, a = natural_layout(field_kind)
        offset = (offset + a - 1) // a * a + size * count
        align = max(align, a)
    return (offset + align - 1) // align * align, align


def main():
    source = sys.argv[1]
    constants, structs, sizes, offsets = {}, {}, [], []
    for header in HEADERS:
        with open(os.path.join(source, header)) as f:
            s, z, o = parse(f.read(), constants)
        structs.update(s)
        sizes += z
        offsets += o
    layout = kuru_record.LAYOUT
    faults = []

    for name, value in constants.items():
        ours = getattr(kuru_record, snake(name[1:]).upper(), None)
        if ours != value:
            faults.append(f"{name} is {value} in the header, {ours} in kuru_record.py")
    if set(structs) != set(layout):
        faults.append(f"structs of the headers {sorted(structs)}, of kuru_record.py {sorted(layout)}")
    for name in set(structs) & set(layout):
        ours = [(field, kind, count) for field, (_, kind, count) in layout[name][1].items()]
        theirs = [(field, SCALARS.get(kind, kind), count) for field, kind, count in structs[name]]
        if ours != theirs:
            # The first field (name, type, count) where they part.
            i = next(i for i, (a, b) in enumerate(zip(theirs + [None], ours + [None])) if a != b)
            faults.append(f"{name}'s field {i}: {(theirs + [None])[i]} in the header, {(ours + [None])[i]} in kuru_record.py")

    asserted = set()
    for name, size in sizes:
        asserted.add(name)
        if name in layout and layout[name][0] != size:
            faults.append(f"sizeof({name}) is {size} in the header, {layout[name][0]} in kuru_record.py")
    for name in set(layout) - asserted:
        faults.append(f"the header pins no size of {name}")
    for terms, value in offsets:
        what = " + ".join(f"offsetof({name}, {field})" for name, field in terms)
        try:
            ours = sum(layout[name][1][snake(field)][0] for name, field in terms)
        except KeyError as e:
            faults.append(f"{what}: no {e} in kuru_record.py")
            continue
        if ours != value:
            faults.append(f"{what} is {value:#x} in the header, {ours:#x} in kuru_record.py")

    for name, (size, fields) in layout.items():
        offset = 0
        for field, (at, kind, count) in fields.items():
            field_size, align = natural_layout(kind)
            offset = (offset + align - 1) // align * align
            if at != offset:
                faults.append(f"{name}.{field} at {at:#x} in kuru_record.py, {offset:#x} after the fields before it")
            offset = at + field_size * count
        if natural_layout(name)[0] != size:
            faults.append(f"{name}: size {size} in kuru_record.py, {natural_layout(name)[0]} from its fields")

    for fault in faults:
        print("FAIL:", fault)
    if faults:
        return 1
    print(f"PASS: {len(constants)} constants, {len(structs)} structs with "
          f"{sum(len(f) for f in structs.values())} fields, {len(sizes)} sizes and {len(offsets)} offsets agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
