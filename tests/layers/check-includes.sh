#!/usr/bin/env bash
# Fails when an #include "..." in the program's sources reaches up a layer. The layers, lowest
# first, and what each may include:
#
#   link/        link/ only
#   core         every other top-level folder (sensor/, configfile/, calibration/, sim/, ...):
#                link/ and the core folders
#   pagoline/    pagoline/ only
#   widgets/     what every window shares: link/, core, pagoline/, widgets/
#   */ui/        a subsystem's windows: link/, core, pagoline/, widgets/ and its own ui/
#   shell/.../core/  the shell's logic without windows (shell/core/, shell/pages/core/,
#                shell/report/core/): link/, core and the shell's other core folders
#   shell/       everything but app/
#   app/         everything
#
# tests/, bench/ and fuzz/ may include anything and are not checked; nothing else includes them.
# Usage: check-includes.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: check-includes.sh SOURCE_DIR}
cd "$root"

sources=$(find . -path ./tests -prune -o -path ./bench -prune -o -path ./fuzz -prune -o -path './build*' -prune \
               -o -path ./.git -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's#^\./##' | sort)

# grep prints file:line:text; awk resolves each include to a path and compares layers.
# shellcheck disable=SC2086
grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $sources | awk '
function layer(path,   top) {
    top = path; sub(/\/.*/, "", top)
    if (path ~ /^shell\/([^\/]+\/)*core\//)
        return "shellcore"
    if (top == "app" || top == "shell" || top == "pagoline" || top == "widgets" || top == "link" && path !~ /^link\/ui\//)
        return top
    if (top == "tests" || top == "bench" || top == "fuzz")
        return "tests"
    if (path ~ /^[^\/]+\/ui\//)
        return "ui"
    return "core"
}
function allowed(from, to, fromPath, toPath,   own) {
    if (to == "tests") return 0
    if (from == "app") return 1
    if (from == "shell") return to != "app"
    if (from == "shellcore") return to == "link" || to == "core" || to == "shellcore"
    if (from == "link") return to == "link"
    if (from == "core") return to == "link" || to == "core"
    if (from == "pagoline") return to == "pagoline"
    if (from == "widgets") return to != "ui" && to != "shell" && to != "app"
    if (from == "ui") {
        own = fromPath; sub(/\/ui\/.*/, "/ui/", own)
        return to == "link" || to == "core" || to == "pagoline" || to == "widgets" || index(toPath, own) == 1
    }
    return 0
}
{
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2); lineNo = rest; sub(/:.*/, "", lineNo)
    target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    if (index(target, "/") == 0) {
        dir = file; sub(/\/[^\/]*$/, "", dir)
        target = dir "/" target
    }
    from = layer(file); to = layer(target)
    if (!allowed(from, to, file, target)) {
        printf "%s:%s: includes %s (%s may not include %s)\n", file, lineNo, target, from, to
        bad = 1
    }
}
END { exit bad }
' || { echo "An include reaches up a layer: move what both sides need down to where both may use it." >&2; exit 1; }
