#!/usr/bin/env bash
# The libraries depend on each other downwards only.  From the bottom up:
#   base, platform, geometry, materials (the material classes and readers),
#   scripting, winding, mesh, core (the model), then views, materialwidgets
#   (the widgets that choose and show materials), exchange, editors, app;
# each library includes only those before it in this order, so base includes
# nothing of the others, platform and geometry only base, and nothing below
# core includes core (those parts reach the document through owner interfaces:
# MaterialsOwner, WindingOwner, MeshOwner).  Besides:
#  - materials and the model files of exchange (everything but the DXF import
#    dialog with its preview scene, view and marker) include no widget header;
#  - nothing outside app (and main.cpp) includes a header of app;
#  - each library links (src/CMakeLists.txt) exactly the libraries whose
#    headers it includes: one it includes but does not link, or links but
#    does not include, is reported.
# Includes are read in both forms, "core/document.h" and <core/document.h>.
# Prints every include that breaks a rule and fails when there is one.
#
# usage: check_layers.sh <src folder> [QtWidgets include folder] [library list]
# The library list (written by CMake) has a line "<library>: <library> ..."
# per library with the libraries it links; without it the links go unchecked.
set -u
SRC="${1:?usage: check_layers.sh <src folder> [QtWidgets include folder] [library list]}"
QTWIDGETS="${2:-}"
LIBRARIES="${3:-}"
if [ -n "$LIBRARIES" ]; then
    LIBRARIES=$(cd "$(dirname "$LIBRARIES")" && pwd)/$(basename "$LIBRARIES")
    [ -f "$LIBRARIES" ] || { echo "no library list $LIBRARIES"; exit 2; }
fi
cd "$SRC" || exit 2
status=0

report() {
    if [ -n "$2" ]; then
        echo "$1"
        printf '%s\n' "$2"
        status=1
    fi
}

ORDER=(base platform geometry materials scripting winding mesh core views materialwidgets exchange editors app)
FOLDERS=()
for lib in "${ORDER[@]}"; do
    [ -d "$lib" ] && FOLDERS+=("$lib")
done
DIRECTIVE='[[:space:]]*#[[:space:]]*include[[:space:]]*'
INCLUDE="^$DIRECTIVE"

# Every include of a library's header as "<file>:<line>:<library>/<header>".
project_includes=$(grep -rnE "$INCLUDE[<\"][a-z]+/[a-z_0-9]+\.h[\">]" "${FOLDERS[@]}" \
    --include='*.h' --include='*.cpp' | sed -E "s/^([^:]*:[0-9]+):$DIRECTIVE[<\"]([^\">]*)[\">].*$/\1:\2/" | sort -u)

upward=$(printf '%s\n' "$project_includes" | awk -F: -v order="${ORDER[*]}" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    NF == 3 {
        from = $1; sub(/\/.*/, "", from); to = $3; sub(/\/.*/, "", to)
        if (from != to && (from in rank) && (to in rank) && rank[to] > rank[from])
            printf "%s:%s: %s includes %s (%s lies above it)\n", $1, $2, from, $3, to
    }')
report "A library includes one above it:" "$upward"

# Widget headers: every class header Qt installs for QtWidgets, the module
# header itself, designer forms and the plotting library.
widget_pattern="$INCLUDE"'[<"](QtWidgets(/[A-Za-z]+)?|ui_[a-z_]+\.h|qcustomplot\.h|(views|materialwidgets|editors|app)/[a-z_]+\.h'
if [ -n "$QTWIDGETS" ] && [ -d "$QTWIDGETS" ]; then
    names=$(cd "$QTWIDGETS" && ls | grep -E '^Q[A-Za-z]+$' | paste -sd'|')
    [ -n "$names" ] && widget_pattern="$widget_pattern|$names"
fi
widget_pattern="$widget_pattern)[>\"]"
# model_widget_includes <folder> [<regex of its widget files>]: widget includes
# of the folder's other (model) files.
model_widget_includes() {
    [ -d "$1" ] || return 0
    find "$1" -name '*.h' -o -name '*.cpp' | grep -vE "${2:-^$}" | sort | xargs -r grep -nHE "$widget_pattern"
}
report "Files of materials include widget headers:" "$(model_widget_includes materials)"
report "Model files of exchange include widget headers:" \
    "$(model_widget_includes exchange '(dxfgeometry(dlg|scene|view)|animcircle)[^/]*\.(h|cpp)$')"

outside=$(grep -rnE "$INCLUDE[<\"]app/" . --include='*.h' --include='*.cpp' | grep -vE '^\./(app/|main\.cpp:)')
report "Files outside app include app:" "$outside"

if [ -n "$LIBRARIES" ]; then
    # The libraries each library's files include, one "<library> <included>" a line.
    included=$(printf '%s\n' "$project_includes" | awk -F: -v order="${ORDER[*]}" '
        BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) known[names[i]] = 1 }
        NF == 3 {
            from = $1; sub(/\/.*/, "", from); to = $3; sub(/\/.*/, "", to)
            if (from != to && (from in known) && (to in known)) print from, to
        }' | sort -u)
    linked=$(awk -F'[: ]+' '{ for (i = 2; i <= NF; i++) if ($i != "") print $1, $i }' "$LIBRARIES" | sort -u)
    unknown=$(awk -F: -v order="${ORDER[*]}" '
        BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) known[names[i]] = 1 }
        !($1 in known) { print $1 ": a library the layers do not place" }' "$LIBRARIES")
    report "Libraries of src/CMakeLists.txt missing from the order above:" "$unknown"
    report "A library includes one it does not link (add it to its DEPS):" \
        "$(comm -23 <(printf '%s\n' "$included") <(printf '%s\n' "$linked") | sed '/^$/d; s/ / includes /')"
    report "A library links one it does not include (drop it from its DEPS):" \
        "$(comm -13 <(printf '%s\n' "$included") <(printf '%s\n' "$linked") | sed '/^$/d; s/ / links /')"
fi

[ $status -eq 0 ] && echo "layers clean"
exit $status
