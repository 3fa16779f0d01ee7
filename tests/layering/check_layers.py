#!/usr/bin/env python3
"""Checks the includes of the cabinet's programs against the layering.

Every layer has the whole tree on its include path, so only this check keeps an include from
running up a layer, and keeps library and system headers inside platform/.

    check_layers.py ROOT

Prints one line per include that breaks a rule (file, line, the include, the rule) and exits 1
when there is any; exits 0 on a clean tree. tools/, tests/, fuzz/ and bench/ are free.
"""
import os
import re
import sys

# The folders checked, lowest first, each with the folders of the tree it may include: a layer
# includes itself and the layers below; the launcher is a program over the platform layer.
MAY_INCLUDE = {
    "platform": ["platform"],
    "engine": ["platform", "engine"],
    "system": ["platform", "engine", "system"],
    "game": ["platform", "engine", "system", "game"],
    "brgame": ["platform", "engine", "system", "game", "brgame"],
    "TOOLS": ["platform", "TOOLS"],
}

# The only folder that may include library and system headers.
LIBRARY_FOLDER = "platform"

# Every other folder includes only the C++20 standard library: its C++ headers and the C
# compatibility headers in their <cxxx> form (never the <xxx.h> form, which is also what a
# POSIX header looks like). Those C++20 deprecates or drops (<ccomplex>, <ciso646>, <cstdalign>,
# <cstdbool>, <ctgmath>, <codecvt>, <strstream>) are left out.
STANDARD_HEADERS = frozenset("""
    algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list
    fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator
    latch limits list locale map memory memory_resource mutex new numbers numeric optional
    ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
    source_location span sstream stack stdexcept stop_token streambuf string string_view
    syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
    unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]*)[">]')


def resolve(root, including_dir, form, name):
    """The tree path (relative to root, with /) an include names, or None for a library's."""
    # The compiler looks beside the including file first for "...", then on the include path,
    # where the tree's root is.
    bases = [including_dir, root] if form == '"' else [root]
    for base in bases:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            relative = os.path.relpath(path, root)
            return None if relative.startswith("..") else relative.replace(os.sep, "/")
    return None


def check_include(root, path, form, name):
    """The rule an include breaks, or None."""
    folder = path.split("/")[0]
    target = resolve(root, os.path.dirname(os.path.join(root, path)), form, name)
    if target is None:
        if folder == LIBRARY_FOLDER or name in STANDARD_HEADERS:
            return None
        return "a library or system header above platform/: only the C++ standard library's headers"
    allowed = MAY_INCLUDE[folder]
    if target.split("/")[0] in allowed:
        return None
    return f"runs up a layer: {folder}/ may include only " + ", ".join(f + "/" for f in allowed)


def source_files(root, folder):
    for directory, subdirs, files in os.walk(os.path.join(root, folder)):
        subdirs.sort()
        for file in sorted(files):
            if file.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, file), root).replace(os.sep, "/")


def findings(root):
    """(file, line, include as written, rule) for every include that breaks a rule, a list of
    problems that keep the check from being made, and the number of includes checked."""
    broken, problems, checked = [], [], 0
    for folder in MAY_INCLUDE:
        files = list(source_files(root, folder))
        if not files:
            problems.append(f"{folder}/: no source files under {root}: nothing to check")
        for path in files:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                for number, text in enumerate(source, 1):
                    match = INCLUDE.match(text)
                    if not match:
                        continue
                    checked += 1
                    form, name = match.groups()
                    rule = check_include(root, path, form, name)
                    if rule:
                        spelled = f'"{name}"' if form == '"' else f"<{name}>"
                        broken.append((path, number, spelled, rule))
    return broken, problems, checked


def main(argv):
    if len(argv) != 2:
        print("usage: check_layers.py ROOT", file=sys.stderr)
        return 2
    broken, problems, checked = findings(argv[1])
    for problem in problems:
        print(problem)
    for path, number, spelled, rule in broken:
        print(f"{path}:{number}: #include {spelled}: {rule}")
    if broken or problems:
        return 1
    print(f"layering holds: {checked} includes in {', '.join(f + '/' for f in MAY_INCLUDE)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
