#!/usr/bin/env bash
# Installs the studio into a temporary prefix and runs it from there on the
# example project: its geometry scripts and its material library must come
# from the installed assets, not from the build or source tree.
set -u
CMAKE="${1:?usage: installed_layout.sh <cmake> <build folder> <example project>}"
BUILD="${2:?}"
EXAMPLE="${3:?}"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$prefix/install.log" 2>&1 || {
    cat "$prefix/install.log"; echo "install failed"; exit 1; }
studio="$prefix/bin/kestrix-studio"
assets="$prefix/share/kestrix-studio/assets"
[ -x "$studio" ] || { echo "no installed studio at $studio"; exit 1; }
# The import helper for the earlier program's projects sits beside the studio
# and runs from there.
helper="$prefix/bin/kestrix-matimport"
[ -x "$helper" ] || { echo "no installed import helper at $helper"; exit 1; }
reason="$(QT_QPA_PLATFORM=offscreen "$helper" "$prefix/none.mat" "$prefix/none.kst" 10 2>/dev/null)"
case "$reason" in
    *"cannot be opened"*) ;;
    *) echo "the installed import helper does not run: $reason"; exit 1 ;;
esac

work="$prefix/work"
mkdir -p "$work"
cp "$EXAMPLE" "$work/example.kst"
chmod u+w "$work/example.kst"
cd "$work" || exit 1
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$prefix/config" XDG_DATA_HOME="$prefix/data"
"$studio" example.kst >"$prefix/run.log" 2>&1 &
pid=$!
# The document window reads the library; the geometry follows.
for _ in $(seq 1 300); do
    grep -q "Geometry generated" "$prefix/run.log" && grep -q "magnet material(s)" "$prefix/run.log" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null

status=0
for kind in conductor iron magnet; do
    if ! grep -qE "Material library: [1-9][0-9]* $kind material\(s\) in $assets/materials/$kind\$" "$prefix/run.log"; then
        echo "the $kind library was not read from the installed assets"
        status=1
    fi
done
if ! grep -q "Geometry generated" "$prefix/run.log"; then
    echo "no geometry generated"
    status=1
fi
if grep -qE "does not exist|not exists folder|Script error" "$prefix/run.log"; then
    echo "files missing from the installation"
    status=1
fi
[ $status -eq 0 ] && echo "installed studio reads its installed assets" || cat "$prefix/run.log"
exit $status
