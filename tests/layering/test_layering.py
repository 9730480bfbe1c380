"""The build's layering check (cmake/CheckLayers.cmake) and the include graph
(tools/include_graph.py) on small source trees made for each case."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "cmake", "CheckLayers.cmake")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import include_graph  # noqa: E402

RANKS = """\
# bottom up
base            # the floor
base/io base/net
base/draw/Loader   # ranked apart from its folder
base/library
base/run
base/draw
game ui         # one layer
"""

# Every file of a clean tree includes only its own rank and below.
CLEAN = {
    "base/Log.h": "#include <string>\n",
    "base/Log.cpp": '#include "base/Log.h"\n#include "Log.h"\n',
    "base/io/File.cpp": '#include "base/Log.h"\n#include "base/net/Url.h"\n',
    "base/net/Url.h": '#include "base/io/File.h"\n',
    "base/io/File.h": "",
    "base/draw/Loader.h": '#include "base/Log.h"\n',
    "base/library/Art.cpp": '#include "base/draw/Loader.h"\n',
    "base/run/Run.cpp": '#include "base/library/Art.h"\n#include "base/io/File.h"\n',
    "base/library/Art.h": "",
    "base/draw/Painter.cpp": '#include "base/run/Run.h"\n#include "base/draw/Loader.h"\n',
    "base/run/Run.h": "",
    "game/Main.cpp": '#include "ui/Panel.h"\n#include "base/draw/Painter.h"\n#include <gtest/gtest.h>\n',
    "ui/Panel.h": '#include "game/Main.h"\n#include "other/Outside.h"\n',
    "game/Main.h": "",
    "base/draw/Painter.h": "",
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class LayeringCheck(unittest.TestCase):
    def check(self, extra):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            write_tree(src, {**CLEAN, **extra})
            ranks = os.path.join(tmp, "layers.txt")
            with open(ranks, "w", encoding="utf-8") as f:
                f.write(RANKS)
            done = subprocess.run([CMAKE, f"-DSRC={src}", f"-DRANKS={ranks}", "-P", CHECK],
                                  capture_output=True, text=True)
            return done.returncode, " ".join((done.stdout + done.stderr).split())

    def test_a_tree_whose_includes_go_down_passes(self):
        code, out = self.check({})
        self.assertEqual(code, 0, out)
        self.assertIn("no upward includes", out)

    def test_upward_includes_fail_naming_file_and_header(self):
        cases = [
            # (file, its text, the header it must not include)
            ("base/Clock.cpp", '#include "game/Main.h"\n', "game/Main.h"),
            ("base/Clock.cpp", '#include "base/draw/Painter.h"\n', "base/draw/Painter.h"),
            ("base/io/Stream.cpp", '#include "base/run/Run.h"\n', "base/run/Run.h"),
            # resolved beside the including file, as the compiler does
            ("base/Clock.cpp", '#include "../game/Main.h"\n', "game/Main.h"),
            ("base/run/Hook.cpp", '#include "../draw/Painter.h"\n', "base/draw/Painter.h"),
            # a unit ranked apart does not lift the rest of its folder
            ("base/library/Svg.cpp", '#include "base/draw/Painter.h"\n', "base/draw/Painter.h"),
            # angle brackets are looked at too when the header is ours
            ("base/Clock.h", "#include <ui/Panel.h>\n", "ui/Panel.h"),
        ]
        for path, text, header in cases:
            with self.subTest(path=path, text=text):
                code, out = self.check({path: text})
                self.assertNotEqual(code, 0, out)
                self.assertIn(f"src/{path}", out)
                self.assertIn(f"must not include {header}", out)
                self.assertIn("1 upward include(s)", out)

    def test_every_upward_include_is_counted(self):
        code, out = self.check({"base/Clock.cpp": '#include "game/Main.h"\n#include "base/run/Run.h"\n',
                                "base/io/Stream.h": '#include "ui/Panel.h"\n'})
        self.assertNotEqual(code, 0)
        self.assertIn("3 upward include(s)", out)

    def test_a_file_no_rank_holds_fails(self):
        code, out = self.check({"tools/Helper.cpp": '#include "base/Log.h"\n'})
        self.assertNotEqual(code, 0, out)
        self.assertIn("src/tools/Helper.cpp: no rank holds it", out)

    def test_a_rank_file_naming_an_entry_twice_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            write_tree(src, CLEAN)
            ranks = os.path.join(tmp, "layers.txt")
            with open(ranks, "w", encoding="utf-8") as f:
                f.write(RANKS + "base/io\n")
            done = subprocess.run([CMAKE, f"-DSRC={src}", f"-DRANKS={ranks}", "-P", CHECK],
                                  capture_output=True, text=True)
            self.assertNotEqual(done.returncode, 0)
            self.assertIn("base/io is ranked twice", done.stderr)

    def test_the_projects_own_sources_pass(self):
        done = subprocess.run([CMAKE, f"-DSRC={os.path.join(ROOT, 'src')}", "-P", CHECK],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)


class IncludeGraph(unittest.TestCase):
    def graph(self, files, *flags):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            write_tree(src, files)
            ranks = os.path.join(tmp, "layers.txt")
            with open(ranks, "w", encoding="utf-8") as f:
                f.write(RANKS)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(include_graph.main([src, *flags, f"--ranks={ranks}"]), 0)
            return out.getvalue()

    def test_knots_are_the_units_that_reach_each_other(self):
        out = self.graph({
            # a header and its source are one unit: A.cpp reaching B makes A -> B
            "p/A.h": "", "p/A.cpp": '#include "p/A.h"\n#include "p/B.h"\n',
            "p/B.h": '#include "p/C.h"\n', "p/C.cpp": '#include "p/A.h"\n', "p/C.h": "",
            # a pair, and a unit that only uses the knot
            "q/D.cpp": '#include "q/E.h"\n', "q/E.cpp": '#include "D.h"\n', "q/D.h": "", "q/E.h": "",
            "q/F.cpp": '#include "p/A.h"\n#include <vector>\n',
        })
        self.assertIn("6 units, 6 edges", out)
        self.assertIn("knot of 3 units: p/A p/B p/C", out)
        self.assertIn("knot of 2 units: q/D q/E", out)
        self.assertNotIn("q/F", out.split("\n", 1)[1])

    def test_a_tree_without_cycles_has_no_knots(self):
        out = self.graph({"a/X.cpp": '#include "a/Y.h"\n', "a/Y.h": "", "a/Z.cpp": '#include "a/X.h"\n',
                          "a/X.h": ""}, "--edges")
        self.assertIn("3 units, 2 edges", out)
        self.assertIn("  a/X -> a/Y", out)
        self.assertIn("no knots", out)

    def test_folders_fold_the_runtimes_subfolders_apart(self):
        out = self.graph({"platform/A.cpp": '#include "platform/render/R.h"\n',
                          "platform/render/R.cpp": '#include "platform/A.h"\n', "platform/A.h": "",
                          "platform/render/R.h": "", "game/G.cpp": '#include "platform/A.h"\n'}, "--folders")
        self.assertIn("3 folders, 3 edges", out)
        self.assertIn("knot of 2 folders: platform platform/render", out)

    def test_entries_rank_a_unit_apart_and_upward_edges_are_listed(self):
        # base/draw/Loader is an entry of its own below base/library: no knot between the
        # entries, though the folders base/library and base/draw reach each other.
        files = {"base/library/Art.cpp": '#include "base/draw/Loader.h"\n', "base/draw/Loader.h": "",
                 "base/draw/Painter.cpp": '#include "base/library/Art.h"\n', "base/library/Art.h": ""}
        self.assertIn("knot of 2 folders: base/draw base/library", self.graph(files, "--folders"))
        entries = self.graph(files, "--entries", "--upward")
        self.assertIn("3 entries, 2 edges", entries)
        self.assertIn("no knots", entries)
        self.assertIn("0 unit edges go up the rank order", entries)
        files.update({"base/Log.cpp": '#include <base/draw/Painter.h>\n', "base/draw/Painter.h": ""})
        upward = self.graph(files, "--upward")
        self.assertIn("1 unit edges go up the rank order\n  base/Log -> base/draw/Painter", upward)


if __name__ == "__main__":
    unittest.main()
