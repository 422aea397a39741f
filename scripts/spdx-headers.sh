#!/usr/bin/env bash
# Puts the licence identifier at the head of every source file of the
# repository that lacks it (C++ sources and headers, shell scripts, CMake
# files, Python), after a #! line where there is one:
#   // SPDX-License-Identifier: GPL-3.0-or-later      (C++)
#   # SPDX-License-Identifier: GPL-3.0-or-later       (scripts, CMake)
# With --check it changes nothing and lists the files without it (exit 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
git ls-files -z | python3 -c '
import os, sys
check = "--check" in sys.argv[1:]
ident = "SPDX-License-Identifier: GPL-3.0-or-later"
owner = "SPDX-FileCopyrightText: 2026 The Stagora developers"
def style(path):
    name = os.path.basename(path)
    if path.endswith((".cpp", ".h", ".c", ".hpp")):
        return "//"
    if path.endswith((".sh", ".cmake", ".py")) or name == "CMakeLists.txt":
        return "#"
    try:
        with open(path, "rb") as f:
            first = f.readline()
    except OSError:
        return None
    if first.startswith(b"#!") and (b"sh" in first or b"python" in first):
        return "#"
    return None
missing = []
for path in sys.stdin.read().split("\0"):
    if not path or not os.path.isfile(path) or os.path.islink(path):
        continue
    mark = style(path)
    if not mark:
        continue
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if "SPDX-License-Identifier:" in "\n".join(text.split("\n")[:5]):
        continue
    missing.append(path)
    if check:
        continue
    head = "%s %s\n%s %s\n" % (mark, ident, mark, owner)
    if text.startswith("#!"):
        line, _, rest = text.partition("\n")
        text = line + "\n" + head + rest
    else:
        text = head + text
    mode = os.stat(path).st_mode
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, mode)
for path in missing:
    print(("no licence identifier: " if check else "added: ") + path)
sys.exit(1 if check and missing else 0)
' "$@"
