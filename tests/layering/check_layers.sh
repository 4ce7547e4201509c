#!/usr/bin/env bash
# The libraries depend on each other downwards only:
#  - base, at the bottom, includes nothing of the other libraries; platform
#    and geometry include only base; base, platform, geometry, materials,
#    scripting, winding and mesh include nothing of core (they reach the
#    document through owner interfaces: MaterialsOwner, WindingOwner,
#    MeshOwner);
#  - the model (core, geometry, scripting, winding, mesh) includes nothing of
#    views, editors or app;
#  - the model files of materials (everything but its widgets, combo boxes and
#    plots) and of exchange (everything but the DXF import dialog with its
#    preview scene, view and marker) include no widget header, nor views,
#    editors or app;
#  - the widget layers build on each other upwards only: views includes nothing
#    of the materials' widgets, exchange, editors or app; materials and
#    exchange include nothing of editors;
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

base=$(grep -nE '#include +"[a-z]+/' -r base 2>/dev/null | grep -vE '#include +"base/')
report "Base includes another library:" "$base"
platform=$(grep -nE '#include +"[a-z]+/' -r platform 2>/dev/null | grep -vE '#include +"(base|platform)/')
report "Platform includes more than base:" "$platform"
geometry=$(grep -nE '#include +"[a-z]+/' -r geometry 2>/dev/null | grep -vE '#include +"(base|geometry)/')
report "Geometry includes more than base:" "$geometry"
below=$(grep -nE '#include +"core/' -r base platform geometry materials scripting winding mesh 2>/dev/null)
report "A library below core includes core:" "$below"

model=$(grep -nE '#include +"(views|editors|app)/' -r core geometry scripting winding mesh 2>/dev/null)
report "The model includes views, editors or app:" "$model"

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
    "$(model_widget_includes materials '(widget|combobox|curveplot)[^/]*\.(h|cpp)$')"
report "Model files of exchange include widget headers:" \
    "$(model_widget_includes exchange '(dxfgeometry(dlg|scene|view)|animcircle)[^/]*\.(h|cpp)$')"

views=$(grep -nE '#include +"(exchange|editors|app)/|#include +"materials/[a-z]*(widget|combobox|curveplot)[a-z]*\.h"' -r views 2>/dev/null)
report "Views include the layers above them:" "$views"
upper=$(grep -nE '#include +"editors/' -r materials exchange 2>/dev/null)
report "Materials or exchange include editors:" "$upper"

outside=$(grep -nE '#include +"app/' -r . --include='*.h' --include='*.cpp' | grep -vE '^\./(app/|main\.cpp:)')
report "Files outside app include app:" "$outside"

[ $status -eq 0 ] && echo "layers clean"
exit $status
