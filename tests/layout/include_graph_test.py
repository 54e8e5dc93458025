#!/usr/bin/env python3
"""The include checker on a three-folder tree: clean it passes, and each way of breaking the map
is caught and named."""

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import include_graph  # noqa: E402

README = """# A tree

## Layout of the code

| folder | stands on | may not use | what it holds |
|---|---|---|---|
| `config/` | nothing | `low/` `high/` | generated settings |
| `low/` | `config/` | `high/` | the bottom |
| `high/` | `low/` | nothing | the top |

| folder | stands on | what it holds |
|---|---|---|
| `tests/` | `high/` | tests |

## Next section
"""

CLEAN = {
    "README.md": README,
    "config/settings.json": "{}\n",
    "low/cell.h": "#pragma once\nclass Cell { public: static int At(); };\n",
    "low/cell.cpp": '#include "low/cell.h"\nint Cell::At() { return 1; }\n',
    "high/game.h": '#pragma once\n#include "low/cell.h"\nclass Game { public: void Go(); void Help(); };\n',
    "high/game.cpp": '#include "high/game.h"\nvoid Game::Go() { Cell::At(); }\n',
    "high/game_help.cpp": '#include "high/game.h"\nvoid Game::Help() {}\n',
    "tests/game_test.cpp": '#include "high/game.h"\n#include "config/generated.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)) or root, exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            status = include_graph.main(["--check", "--root", root])
        return status, out.getvalue(), err.getvalue()


class IncludeGraphTest(unittest.TestCase):
    def test_a_tree_that_keeps_to_its_map_passes_and_its_graph_is_printed(self):
        status, out, err = run(CLEAN)
        self.assertEqual((status, err), (0, ""))
        self.assertIn("high -> low 1", out)
        self.assertIn("tests -> config 1, high 1", out)

    def test_each_break_of_the_map_is_named(self):
        cases = [
            ("an include up a layer",
             {"low/cell.cpp": '#include "low/cell.h"\n#include "high/game.h"\nint Cell::At() { return 1; }\n'},
             "low/ includes high/, which is not below it: low/cell.cpp -> high/game.h"),
            ("a layer using a folder beside the layers",
             {"low/extra.cpp": '#include "tests/game_test.cpp"\n'},
             "low/ includes tests/"),
            ("two parts of one class calling each other",
             {"high/game.cpp": '#include "high/game.h"\nvoid Game::Go() { Help(); }\n',
              "high/game_help.cpp": '#include "high/game.h"\nvoid Game::Help() { Go(); }\n'},
             "files in a cycle: high/game.cpp, high/game_help.cpp"),
            ("a folder with code the map does not name",
             {"extra/thing.cpp": "int x;\n"},
             "extra/ holds code but is not in the map"),
            ("a 'may not use' that does not follow from the order",
             {"README.md": README.replace("| `low/` | `config/` | `high/` |", "| `low/` | `config/` | nothing |")},
             'the "may not use" of low/ should name exactly `high/`'),
            ("a map that stands on what it does not name",
             {"README.md": README.replace("| `high/` | `low/` |", "| `high/` | `low/` `mid/` |")},
             "high/ stands on mid/, which the map does not name"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                status, _, err = run({**CLEAN, **change})
                self.assertEqual(status, 1, err)
                self.assertIn(message, err)

    def test_a_readme_without_the_map_is_refused(self):
        status, _, err = run({**CLEAN, "README.md": "# A tree\n"})
        self.assertEqual(status, 2)
        self.assertIn('has no "## Layout of the code" section', err)


if __name__ == "__main__":
    unittest.main()
