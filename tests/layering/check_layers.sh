#!/usr/bin/env bash
# The libraries depend on each other downwards only.  From the bottom up:
#   base, platform, geometry, materials (the material classes and readers),
#   scripting, winding, mesh, core (the model), then views, the materials'
#   widgets (their widgets, combo boxes and plots), exchange, editors, app;
# each library includes only those before it in this order (CMake links each
# with what it uses; src/CMakeLists.txt), so base includes nothing of the
# others, platform and geometry only base, and nothing below core includes
# core (those parts reach the document through owner interfaces:
# MaterialsOwner, WindingOwner, MeshOwner).  Besides:
#  - the model files of materials and of exchange (everything but the DXF
#    import dialog with its preview scene, view and marker) include no widget
#    header;
#  - nothing outside app (and main.cpp) includes a header of app.
# Prints every include that breaks a rule and fails when there is one.
set -u
SRC="${1:?usage: check_layers.sh <src folder> [QtWidgets include folder]}"
QTWIDGETS="${2:-}"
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
MATERIAL_WIDGETS='(widget|combobox|curveplot)[^/]*\.(h|cpp)$'

# Every quoted include of another library's header that points upwards.
upward=$(grep -rnE '#include +"[a-z]+/[a-z_0-9]+\.h"' "${ORDER[@]/materialwidgets/materials}" | sort -u | awk \
    -v order="${ORDER[*]}" -v widgets="$MATERIAL_WIDGETS" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    function library(path,   folder) {
        folder = path; sub(/\/.*/, "", folder)
        return (folder == "materials" && path ~ widgets) ? "materialwidgets" : folder
    }
    {
        split($0, part, ":"); file = part[1]; line = part[2]
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
        from = library(file); to = library(header)
        if (from != to && (from in rank) && (to in rank) && rank[to] > rank[from])
            printf "%s:%s: %s includes %s (%s lies above it)\n", file, line, from, header, to
    }')
report "A library includes one above it:" "$upward"

# Widget headers: every class header Qt installs for QtWidgets, the module
# header itself, designer forms and the plotting library.
widget_pattern='#include +[<"](QtWidgets(/[A-Za-z]+)?|ui_[a-z_]+\.h|qcustomplot\.h|(views|editors|app)/[a-z_]+\.h'
if [ -n "$QTWIDGETS" ] && [ -d "$QTWIDGETS" ]; then
    names=$(cd "$QTWIDGETS" && ls | grep -E '^Q[A-Za-z]+$' | paste -sd'|')
    [ -n "$names" ] && widget_pattern="$widget_pattern|$names"
fi
widget_pattern="$widget_pattern)[>\"]"
# model_widget_includes <folder> <regex of its widget files>: widget includes of
# the folder's other (model) files.
model_widget_includes() {
    local files hits found=""
    files=$(find "$1" -name '*.h' -o -name '*.cpp' | grep -vE "$2" | sort)
    for f in $files; do
        hits=$(grep -nE "$widget_pattern" "$f" | sed "s|^|$f:|")
        [ -n "$hits" ] && found="$found$hits"$'\n'
    done
    printf '%s' "$found" | sed '/^$/d'
}
report "Model files of materials include widget headers:" \
    "$(model_widget_includes materials "$MATERIAL_WIDGETS")"
report "Model files of exchange include widget headers:" \
    "$(model_widget_includes exchange '(dxfgeometry(dlg|scene|view)|animcircle)[^/]*\.(h|cpp)$')"

outside=$(grep -nE '#include +"app/' -r . --include='*.h' --include='*.cpp' | grep -vE '^\./(app/|main\.cpp:)')
report "Files outside app include app:" "$outside"

[ $status -eq 0 ] && echo "layers clean"
exit $status
