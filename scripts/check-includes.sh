#!/usr/bin/env bash
# Checks every #include of src/ and app/ against the layer map (docs/architecture.md).
# Usage: scripts/check-includes.sh [ROOT]   (ROOT: the repository, default this one)
# Prints each include that crosses the map outside its allowed list and exits 1 if there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

# The headers of the two hubs and the command table, which every folder of the application
# logic may include.
hubs="core/ApplicationData.h ui/GUIControl.h ui/CommandTable.h"
logic="core/ localization/ globe/ ui/ markers/ tiles/"

# What the files of each folder may include: a folder prefix ("globe/") or one header. Folders
# of the application logic include their own files, the engine, the hubs, and the few other
# headers named here (with the reason).
declare -A allowed=(
  [platform]="platform/"
  # start-up loads the language file and fills the texts
  [core]="core/ platform/ $hubs localization/Localization.h localization/LokaID.h"
  [localization]="localization/ platform/ $hubs"
  [globe]="globe/ platform/ $hubs"
  # the loading display and the view transitions watch the bundle manager, steer the orbit
  # camera and fill localised labels; the controller reads declared references; the position
  # search puts the view over a place where the globe's layout has it
  [ui]="ui/ platform/ $hubs core/AssetBundleManager.h core/DeclaredRef.h globe/RotatingCamera.h
        globe/GlobeGeometry.h localization/LokaID.h"
  # tiles drop their detailed model's bundle and read the orbit camera's zoom distance; the
  # curved view bends the terrain onto the places where the globe's meshes have them
  [tiles]="tiles/ platform/ $hubs core/AssetBundleManager.h globe/RotatingCamera.h
           globe/GlobeGeometry.h"
  # markers face and measure against the orbit camera, read the tile manager's height factor,
  # view and marker roots, declare their reference to the application state and fill localised
  # labels
  [markers]="markers/ platform/ $hubs globe/RotatingCamera.h tiles/TileManager.h core/DeclaredRef.h
             localization/LokaID.h"
  # the registration lists name every folder's types and commands
  [program]="program/ platform/ $logic"
  # the desktop shell sits on top of everything
  [app]="app/ platform/ program/ $logic"
)
# The top folders an include path can start with; other quoted includes (same-folder test
# helpers, generated files) are not part of the map.
layers=" platform core localization globe ui markers tiles program app "
# Window, GL and font headers belong to the desktop shell alone: the layers below it build
# without SDL2, OpenGL or FreeType.
shell_only='^(SDL2?/|SDL\.h|epoxy/|EGL/|GL/|GLES|ft2build\.h|freetype/)'

faults=0
while IFS= read -r file; do
  case "$file" in
    app/*) folder=app ;;
    src/*/*) folder="${file#src/}"; folder="${folder%%/*}" ;;
    *) continue ;;
  esac
  rules="${allowed[$folder]:-}"
  if [ -z "$rules" ]; then
    echo "$file: the folder src/$folder is not on the layer map (scripts/check-includes.sh)"
    faults=$((faults + 1))
    continue
  fi
  while IFS= read -r line; do
    number="${line%%:*}"
    text="${line#*:}"
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target="${BASH_REMATCH[1]}"
      top="${target%%/*}"
      [[ "$target" == */* && "$layers" == *" $top "* ]] || continue
      ok=0
      for rule in $rules; do
        if [[ "$rule" == */ && "$target" == "$rule"* ]] || [[ "$target" == "$rule" ]]; then
          ok=1
          break
        fi
      done
      if [ "$ok" = 0 ]; then
        echo "$file:$number: includes \"$target\", which $folder/ may not include"
        faults=$((faults + 1))
      fi
    elif [[ "$folder" != app && "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header="${BASH_REMATCH[1]}"
      if [[ "$header" =~ $shell_only ]]; then
        echo "$file:$number: includes <$header>, which only the desktop shell (app/) may"
        faults=$((faults + 1))
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src app -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "$faults" -gt 0 ]; then
  echo "check-includes: $faults include(s) cross the layer map (see docs/architecture.md)"
  exit 1
fi
echo "check-includes: every include of src/ and app/ keeps to the layer map"
