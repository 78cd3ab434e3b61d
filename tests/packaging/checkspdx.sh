#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/spdx.sh on a small repository of its own: --check lists the
# sources without the licence line and fails, a run adds it (below a "#!"
# line, in each language's comment, keeping the mode), and then --check
# passes and a second run changes nothing.
set -eu
script="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
mkdir -p scripts src
cp "$script" scripts/spdx.sh
printf '#pragma once\n' >src/a.h
printf '// SPDX-License-Identifier: GPL-3.0-or-later\nint x;\n' >src/done.cpp
printf '#!/bin/sh\necho hi\n' >scripts/run
chmod +x scripts/run
printf 'project(x)\n' >CMakeLists.txt
printf 'plain text\n' >notes.txt
git add -A

fail() {
    echo "checkspdx: $*" >&2
    exit 1
}
listed=$(./scripts/spdx.sh --check 2>/dev/null) && fail "--check passed with files lacking the line"
[ "$listed" = "$(printf 'CMakeLists.txt\nscripts/run\nsrc/a.h')" ] || fail "--check listed: $listed"
./scripts/spdx.sh
[ "$(cat src/a.h)" = "$(printf '// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once')" ] || fail "a.h: $(cat src/a.h)"
[ "$(cat scripts/run)" = "$(printf '#!/bin/sh\n# SPDX-License-Identifier: GPL-3.0-or-later\necho hi')" ] ||
    fail "run: $(cat scripts/run)"
[ "$(head -n 1 CMakeLists.txt)" = "# SPDX-License-Identifier: GPL-3.0-or-later" ] || fail "CMakeLists.txt"
[ -x scripts/run ] || fail "scripts/run lost its mode"
[ "$(cat notes.txt)" = "plain text" ] || fail "notes.txt was changed"
[ "$(sed -n 2p src/done.cpp)" = "int x;" ] || fail "done.cpp was changed"
./scripts/spdx.sh --check || fail "--check failed after the run"
before=$(cat src/a.h scripts/run CMakeLists.txt)
./scripts/spdx.sh
[ "$before" = "$(cat src/a.h scripts/run CMakeLists.txt)" ] || fail "a second run changed files"
