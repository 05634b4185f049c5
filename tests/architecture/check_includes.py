#!/usr/bin/env python3
"""Holds the code's includes to the allowed-includes table of docs/architecture.md.

The table names each folder (a room of the house) with the folders it may include and whether
it may use Qt. Every C++ file under src/ and tools/ is read; each quoted include is found the way
the compiler finds it (beside the file, else under src/), and the folder of the header it names
must be the file's own or one that the file's row allows. A row may name a single file: it adds
to the row of the file's folder (the program's entry is the one such file). A folder that does
not exist yet may stand in the table. The table's own arrows must not run in a circle, so neither
can the folders' includes.

Exit code 0 when every include is allowed, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".S")
SCANNED_TOP_FOLDERS = ("src", "tools")
INCLUDE_ROOT = "src"  # the one include folder the build gives every target
TABLE_MARKER = "allowed-includes"
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<Q[A-Za-z]")
NO_FOLDERS = {"-", "—", "nothing", "none", ""}


class TableError(Exception):
    pass


def read_table(page_path):
    """Returns {path: (allowed folders, qt allowed)} from the first table after the marker."""
    with open(page_path, encoding="utf-8") as page:
        lines = page.read().splitlines()
    start = next((i for i, line in enumerate(lines) if TABLE_MARKER in line), None)
    if start is None:
        raise TableError(f"{page_path}: no line with '{TABLE_MARKER}' before the table")
    rows = {}
    in_table = False
    for number, line in enumerate(lines[start + 1:], start + 2):
        stripped = line.strip()
        if not stripped.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = [cell.strip() for cell in stripped.strip("|").split("|")]
        if len(cells) != 3:
            raise TableError(f"{page_path}:{number}: a row needs three cells: folder | may include | Qt")
        if set(cells[0]) <= set("-: ") or cells[0].lower() == "folder":
            continue  # the header and the rule under it
        names = re.findall(r"`([^`]+)`", cells[0])
        if len(names) != 1:
            raise TableError(f"{page_path}:{number}: the first cell names one folder in backticks")
        allowed = re.findall(r"`([^`]+)`", cells[1])
        if not allowed and cells[1].lower() not in NO_FOLDERS:
            raise TableError(f"{page_path}:{number}: name the folders in backticks, or write -")
        qt = cells[2].lower()
        if qt not in ("yes", "no"):
            raise TableError(f"{page_path}:{number}: the Qt cell says yes or no")
        path = names[0].rstrip("/")
        if path in rows:
            raise TableError(f"{page_path}:{number}: {path} has two rows")
        rows[path] = ([name.rstrip("/") for name in allowed], qt == "yes")
    if not rows:
        raise TableError(f"{page_path}: the table after '{TABLE_MARKER}' has no rows")
    return rows


def is_file_row(path):
    return os.path.splitext(path)[1] in SOURCE_SUFFIXES


def check_table(rows):
    """Faults of the table itself: an unknown folder named, a file row without its folder, a circle."""
    faults = []
    folders = {path for path in rows if not is_file_row(path)}
    for path, (allowed, _) in rows.items():
        for name in allowed:
            if name not in folders:
                faults.append(f"table: {path} may include {name}, which has no row of its own")
        if is_file_row(path) and room_of(path, folders) is None:
            faults.append(f"table: the file row {path} lies in no folder of the table")
    # A circle among the folders' arrows would let two folders include each other.
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for name in rows[folder][0]:
            if name not in folders or name == folder:
                continue
            if state.get(name) == "open":
                stack = trail + [folder]
                circle = stack[stack.index(name):] + [name]
                faults.append("table: the arrows run in a circle: " + " -> ".join(circle))
            elif name not in state:
                visit(name, trail + [folder])
        state[folder] = "done"

    for folder in sorted(folders):
        if folder not in state:
            visit(folder, [])
    return faults


def room_of(path, folders):
    """The folder of the table that holds the path most narrowly, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def source_files(root):
    for top in SCANNED_TOP_FOLDERS:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, including_file, written):
    """The header's path from the root, found as the compiler finds it; None when it is nowhere."""
    for base in (os.path.dirname(including_file), INCLUDE_ROOT):
        candidate = os.path.normpath(os.path.join(base, written)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check_code(root, rows):
    faults = []
    folders = {path for path in rows if not is_file_row(path)}
    files = includes = 0
    for path in source_files(root):
        files += 1
        room = room_of(path, folders)
        if room is None:
            faults.append(f"{path}: its folder has no row in the table: add one for {os.path.dirname(path)}")
            continue
        allowed, qt = rows[room]
        allowed = set(allowed) | {room}
        if path in rows:  # a file row adds to its folder's
            allowed |= set(rows[path][0])
            qt = qt or rows[path][1]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                if QT_INCLUDE.match(line) and not qt:
                    faults.append(f"{path}:{number}: includes a Qt header; {room} may not use Qt")
                    continue
                match = QUOTED_INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                written = match.group(1)
                header = resolve(root, path, written)
                if header is None:
                    faults.append(f'{path}:{number}: "{written}" is neither beside it nor under {INCLUDE_ROOT}/')
                    continue
                target = room_of(header, folders)
                if target is None:
                    faults.append(f'{path}:{number}: "{written}" lies in a folder that has no row in the table')
                elif target not in allowed:
                    faults.append(f'{path}:{number}: "{written}" is in {target}, which {room} may not include')
    return faults, files, includes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the repository's root (default: this checkout)")
    parser.add_argument("--page", help="the page holding the table (default: ROOT/docs/architecture.md)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    page = args.page or os.path.join(root, "docs", "architecture.md")
    try:
        rows = read_table(page)
    except (OSError, TableError) as error:
        print(f"architecture: {error}")
        return 1
    faults = check_table(rows)
    code_faults, files, includes = check_code(root, rows)
    faults += code_faults
    for fault in faults:
        print(fault)
    print(f"architecture: {files} files, {includes} includes, {len(rows)} rows; faults: {len(faults)}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
