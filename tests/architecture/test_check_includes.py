#!/usr/bin/env python3
"""The include checker on small trees: each fault it must catch, and what it must let pass.

Every case is a small house (a page with a table and a few source files) made in a temporary
folder; the checker runs on it as ctest runs it on the real one.
"""

import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

TABLE = """# A small house

<!-- allowed-includes -->
| folder | may include | Qt |
|---|---|---|
| `src/board` | - | no |
| `src/search` | `src/board` | no |
| `src/play` | `src/search`, `src/board` | no |
| `src/ui/game` | `src/play`, `src/search`, `src/board` | yes |
| `src/ui/board` | `src/ui/game`, `src/board` | yes |
| `src/ui/window` | `src/ui/board`, `src/ui/game`, `src/play`, `src/board` | yes |
| `src/ui/jobs` | `src/search`, `src/board` | yes |
| `src/commands` | `src/play`, `src/search`, `src/board` | no |
| `src/commands/main.cpp` | `src/ui/window` | no |
| `tools/korvel-tool` | `src/commands`, `src/search`, `src/board` | no |

Prose after the table is not read.
| `src/board` | `src/ui/window` | yes |
"""

FILES = {
    "src/board/board.h": "#pragma once\n",
    "src/board/board.cpp": '#include "board/board.h"\n#include <vector>\n',
    "src/search/search.h": '#pragma once\n#include "board/board.h"\n',
    "src/play/session.h": '#pragma once\n#include "search/search.h"\n',
    "src/ui/game/controller.h": '#pragma once\n#include <QObject>\n#include "play/session.h"\n',
    "src/ui/board/view.h": '#pragma once\n#include "ui/game/controller.h"\n',
    "src/ui/window/window.h": '#pragma once\n#include "ui/board/view.h"\n',
    "src/commands/dispatch.h": '#pragma once\n#include "play/session.h"\n',
    "src/commands/main.cpp": '#include "commands/dispatch.h"\n#include "ui/window/window.h"\n',
    "tools/korvel-tool/match.h": "#pragma once\n",
    "tools/korvel-tool/match.cpp": '#include "match.h"\n#include "commands/dispatch.h"\n',
}

# (name, what to change: path -> text or None to remove, replacement table or None,
#  expected exit code, text the output must hold)
CASES = [
    ("the clean house passes, its missing folders and all", {}, None, 0, "faults: 0"),
    ("a core folder including one above it", {"src/board/bad.cpp": '#include "search/search.h"\n'}, None, 1,
     '"search/search.h" is in src/search, which src/board may not include'),
    ("a room of the window including one above it",
     {"src/ui/board/bad.cpp": '#include "ui/window/window.h"\n'}, None, 1,
     "is in src/ui/window, which src/ui/board may not include"),
    ("a folder that is allowed only through another one",
     {"src/ui/board/bad.cpp": '#include "play/session.h"\n'}, None, 1,
     "is in src/play, which src/ui/board may not include"),
    ("Qt outside the window", {"src/search/bad.cpp": "#include <QString>\n"}, None, 1,
     "includes a Qt header; src/search may not use Qt"),
    ("a file in a folder the table does not list", {"src/newroom/a.cpp": "int a;\n"}, None, 1,
     "its folder has no row in the table: add one for src/newroom"),
    ("an include that is nowhere", {"src/search/bad.cpp": '#include "nowhere/x.h"\n'}, None, 1,
     '"nowhere/x.h" is neither beside it nor under src/'),
    ("the file row adds to its folder's row for that file alone",
     {"src/commands/bad.cpp": '#include "ui/window/window.h"\n'}, None, 1,
     "is in src/ui/window, which src/commands may not include"),
    ("a header found beside the file belongs to the file's folder",
     {"tools/korvel-tool/bad.cpp": '#include "match.h"\n#include "ui/board/view.h"\n'}, None, 1,
     "tools/korvel-tool/bad.cpp:2:"),
    ("a header reached by a relative path is judged by where it lies",
     {"src/board/bad.cpp": '#include "../search/search.h"\n'}, None, 1,
     "is in src/search, which src/board may not include"),
    ("a table whose arrows run in a circle", {},
     TABLE.replace("| `src/board` | - | no |", "| `src/board` | `src/play` | no |"), 1,
     "table: the arrows run in a circle: src/board -> src/play -> src/board"),
    ("a table that names a folder without a row", {},
     TABLE.replace("| `src/board` | - | no |", "| `src/board` | `src/bord` | no |"), 1,
     "table: src/board may include src/bord, which has no row of its own"),
    ("a page without the table", {}, "# No table here\n", 1, "no line with 'allowed-includes'"),
    ("a row with a cell missing", {}, TABLE.replace("| `src/board` | - | no |", "| `src/board` | - |"), 1,
     "a row needs three cells"),
]


def make_house(folder, changes, table):
    files = dict(FILES)
    files.update(changes)
    files["docs/architecture.md"] = table if table is not None else TABLE
    for path, text in files.items():
        if text is None:
            continue
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def main():
    passed = failed = 0
    for name, changes, table, expected_code, expected_text in CASES:
        with tempfile.TemporaryDirectory() as folder:
            make_house(folder, changes, table)
            run = subprocess.run([sys.executable, CHECKER, "--root", folder],
                                 capture_output=True, text=True, timeout=60)
        output = run.stdout + run.stderr
        if run.returncode == expected_code and expected_text in output:
            passed += 1
        else:
            failed += 1
            print(f"FAILED: {name}: exit code {run.returncode} (wanted {expected_code}), "
                  f"wanted the text {expected_text!r} in:\n{output}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
