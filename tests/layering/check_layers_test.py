#!/usr/bin/env python3
"""The layering check on a small tree made here: it must name every planted fault, with its
file, line and rule, and pass the clean files."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the source tree stays as it is
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

UP = "runs up a layer"
LIBRARY = "a library or system header"

# The fixture tree: each file with its lines, and the rule each line breaks (None: clean).
TREE = {
    "platform/os/clock.h": [
        ("#include <cstdint>", None),
        ("#include <unistd.h>", None),
        ("#include <SDL.h>", None),
        ('#include "SDL_ttf.h"', None),
        ('#include "engine/core/handle.h"', UP),
    ],
    "engine/core/handle.h": [
        ("#pragma once", None),
        ("#include <cstdio>", None),
        ("#include <vector>", None),
        ('#include "platform/os/clock.h"', None),
        ('#include "counted.h"', None),  # beside the file
        ("#include <stdio.h>", LIBRARY),
        ("#include <GL/gl.h>", LIBRARY),
        ('#include "zlib.h"', LIBRARY),  # not in the tree: the compiler finds the library's
    ],
    "engine/core/counted.h": [
        ("#include <atomic>", None),
    ],
    "engine/app/frame.cpp": [
        ('#include "engine/core/handle.h"', None),
        ('#  include  "game/title/title.h"', UP),
        ('#include "../../system/record/record.h"', UP),
        ('#include "brgame/wiring.h"', UP),
        ('#include "tools/dspk/pak_writer.h"', UP),
        ("#include <system/record/record.h>", UP),
    ],
    "system/record/record.h": [
        ('#include "engine/core/handle.h"', None),
        ('#include "game/title/title.h"', UP),
        ("#include <termios.h>", LIBRARY),
    ],
    "game/title/title.h": [
        ('#include "system/record/record.h"', None),
        ('#include "brgame/wiring.h"', UP),
        ("#include <SDL.h>", LIBRARY),
    ],
    "brgame/wiring.h": [
        ('#include "game/title/title.h"', None),
        ('#include "platform/os/clock.h"', None),
        ("#include <memory>", None),
        ("#include <zlib.h>", LIBRARY),
    ],
    "TOOLS/logo/starter.cpp": [
        ('#include "platform/os/clock.h"', None),
        ("#include <string>", None),
        ('#include "engine/core/handle.h"', UP),
        ("#include <unistd.h>", LIBRARY),
    ],
    # Programs of their own: anything goes.
    "tools/dspk/pak_writer.h": [
        ('#include "game/title/title.h"', None),
        ("#include <zlib.h>", None),
    ],
    "tests/engine/handle_test.cpp": [
        ('#include "brgame/wiring.h"', None),
        ("#include <gtest/gtest.h>", None),
    ],
}


def write_tree(root, tree):
    for path, lines in tree.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write("".join(text + "\n" for text, _ in lines))


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def tree(self, name, tree):
        root = os.path.join(self.folder.name, name)
        write_tree(root, tree)
        return root

    def test_names_every_planted_fault_and_nothing_else(self):
        broken, problems, checked = check_layers.findings(self.tree("planted", TREE))
        self.assertEqual(problems, [])
        found = {(path, line): rule for path, line, _, rule in broken}
        for path, lines in TREE.items():
            for number, (text, rule) in enumerate(lines, 1):
                with self.subTest(path=path, line=text):
                    got = found.get((path, number))
                    if rule is None:
                        self.assertIsNone(got)
                    else:
                        self.assertIsNotNone(got, "not reported")
                        self.assertTrue(got.startswith(rule), got)
        self.assertEqual(checked, sum(1 for path, lines in TREE.items() for text, _ in lines
                                      if "include" in text and path.split("/")[0] in check_layers.MAY_INCLUDE))

    def test_the_message_names_file_line_include_and_rule(self):
        run = self.run_check(self.tree("planted", TREE))
        self.assertEqual(run.returncode, 1)
        self.assertIn('engine/app/frame.cpp:2: #include "game/title/title.h": runs up a layer: '
                      "engine/ may include only platform/, engine/\n", run.stdout)
        self.assertIn("game/title/title.h:3: #include <SDL.h>: a library or system header above "
                      "platform/: only the C++ standard library's headers\n", run.stdout)

    def test_a_clean_tree_passes(self):
        clean = {path: [line for line in lines if line[1] is None] for path, lines in TREE.items()}
        run = self.run_check(self.tree("clean", clean))
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("layering holds", run.stdout)

    def test_a_missing_layer_fails_the_check(self):
        root = self.tree("planted", TREE)
        os.remove(os.path.join(root, "brgame/wiring.h"))
        run = self.run_check(root)
        self.assertEqual(run.returncode, 1)
        self.assertIn("brgame/: no source files", run.stdout)

    def run_check(self, root):
        return subprocess.run([sys.executable, check_layers.__file__, root],
                              capture_output=True, text=True, check=False)


if __name__ == "__main__":
    unittest.main()
