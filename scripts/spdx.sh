#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence line at the top of every source file that lacks it:
#   // SPDX-License-Identifier: GPL-3.0-or-later     C++ sources and headers
#   # SPDX-License-Identifier: GPL-3.0-or-later      CMake, shell and Python,
#                                                     below a "#!" line
#   ./scripts/spdx.sh            adds the line where it is missing
#   ./scripts/spdx.sh --check    lists the files that lack it; exit status 1 if any
# The files are those git knows of (tracked, or new and not ignored).
set -eu
cd "$(dirname "$0")/.."
TAG="SPDX-License-Identifier: GPL-3.0-or-later"

check=no
case "${1-}" in
    "") ;;
    --check) check=yes ;;
    *) echo "spdx.sh: unknown argument '$1' (known: --check)" >&2; exit 2 ;;
esac

# The comment that opens a line in the file, or nothing when it is no source.
comment_of() {
    case "$1" in
        *.cpp | *.h | *.h.in | *.cpp.in) echo "//" ;;
        */CMakeLists.txt | CMakeLists.txt | *.cmake | *.cmake.in | *.sh | *.py) echo "#" ;;
        *) head -n 1 "$1" | grep -qE '^#!.*(sh|python3?)( |$)' && echo "#" || true ;;
    esac
}

# The source files without the line at the top (line 1, or line 2 below a
# "#!" line), one a line.
lacking() {
    git ls-files --cached --others --exclude-standard | while IFS= read -r f; do
        [ -f "$f" ] && [ -n "$(comment_of "$f")" ] || continue
        head -n 2 "$f" | grep -qF "$TAG" || echo "$f"
    done
}

run() {
    files=$(lacking)
    [ -z "$files" ] && return 0
    if [ "$check" = yes ]; then
        echo "$files"
        echo "spdx.sh: these files lack '$TAG'; ./scripts/spdx.sh adds it" >&2
        return 1
    fi
    echo "$files" | while IFS= read -r f; do
        c=$(comment_of "$f")
        tmp="$f.spdx.$$"
        if head -n 1 "$f" | grep -q '^#!'; then
            { head -n 1 "$f"; echo "$c $TAG"; tail -n +2 "$f"; } >"$tmp"
        else
            { echo "$c $TAG"; cat "$f"; } >"$tmp"
        fi
        # Written over the file rather than moved, so that its mode stays.
        cat "$tmp" >"$f"
        rm -f "$tmp"
    done
}

# On one line: a shell reads its script as it goes, and this one may be
# among the files rewritten.
run; exit $?
