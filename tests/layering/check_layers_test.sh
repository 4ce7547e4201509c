#!/usr/bin/env bash
# The layering check on small made-up source trees: each broken rule is
# reported and fails the check; a tree that keeps the rules passes.
# usage: check_layers_test.sh <check_layers.sh>
set -u
CHECK="${1:?usage: check_layers_test.sh <check_layers.sh>}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
# Qt's widget headers as the check lists them (one file per class).
mkdir -p "$WORK/QtWidgets" && touch "$WORK/QtWidgets/QWidget" "$WORK/QtWidgets/QComboBox"

# A tree of three libraries, base, core and app, where core links base and
# app links both; each includes what it links.
make_tree() {
    rm -rf "$WORK/src" && mkdir -p "$WORK/src/base" "$WORK/src/materials" "$WORK/src/core" "$WORK/src/app"
    printf '#pragma once\n' > "$WORK/src/base/util.h"
    printf '#pragma once\n#include <QString>\n' > "$WORK/src/materials/magnet.h"
    printf '#include "base/util.h"\n' > "$WORK/src/materials/magnet.cpp"
    printf '#pragma once\n#include "base/util.h"\n' > "$WORK/src/core/document.h"
    printf '#include "core/document.h"\n#include "materials/magnet.h"\n' > "$WORK/src/core/document.cpp"
    printf '#include "core/document.h"\n#include "base/util.h"\n' > "$WORK/src/app/window.cpp"
    printf 'base: \nmaterials: base\ncore: base materials\napp: base core\n' > "$WORK/libraries.txt"
}

# expect <case> <0 or 1> <text the report holds, or "">
expect() {
    local output code
    output=$(bash "$CHECK" "$WORK/src" "$WORK/QtWidgets" "$WORK/libraries.txt" 2>&1)
    code=$?
    if [ "$code" -ne "$2" ] || { [ -n "$3" ] && ! grep -qF -- "$3" <<<"$output"; }; then
        echo "FAIL $1: exit $code (wanted $2), output:"
        printf '%s\n' "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

make_tree
expect "a tree that keeps the rules" 0 "layers clean"

make_tree
printf '#include "core/document.h"\n' >> "$WORK/src/base/util.cpp"
expect "quoted include of a library above" 1 "base/util.cpp:1: base includes core/document.h (core lies above it)"

make_tree
printf '#include <core/document.h>\n' >> "$WORK/src/materials/magnet.cpp"
expect "bracketed include of a library above" 1 "materials/magnet.cpp:2: materials includes core/document.h (core lies above it)"

make_tree
printf '  #  include <app/window.h>\n' > "$WORK/src/app/window.h"
printf '#include <app/window.h>\n' >> "$WORK/src/core/document.cpp"
expect "bracketed include of app from outside it" 1 "core/document.cpp:3:#include <app/window.h>"

make_tree
printf '#include <QWidget>\n' >> "$WORK/src/materials/magnet.cpp"
expect "widget header in materials" 1 "materials/magnet.cpp:2:#include <QWidget>"

make_tree
printf '#include <materials/magnet.h>\n' >> "$WORK/src/app/window.cpp"
expect "include of a library not linked" 1 "app includes materials"

make_tree
printf 'base: \nmaterials: base\ncore: base materials\napp: base core materials\n' > "$WORK/libraries.txt"
expect "link to a library not included" 1 "app links materials"

make_tree
printf 'extra: base\n' >> "$WORK/libraries.txt"
expect "library outside the order" 1 "extra: a library the layers do not place"

[ "$failures" -eq 0 ] && echo "all cases as expected"
exit $((failures > 0))
