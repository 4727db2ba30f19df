#!/usr/bin/env bash
# Makes the pictures of docs/pictures/ again: builds the program and the globe content, then runs
# `kestrane --headless` once per picture (off-screen on Mesa, no display needed) and writes it
# with --screenshot. Every run starts from a fresh data folder, so the settings of earlier runs do
# not show; a run that logs an error or does not reach its view fails the script, and its picture
# is not replaced.
#
# Usage: scripts/pictures.sh [OUTPUT_DIR]   (default: docs/pictures)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs/pictures}"
size=960x540

bash "$root/scripts/build.sh" default
bash "$root/scripts/content.sh" default
exe="$root/build/default/app/kestrane"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The disaster feed of the pictures: a feed without items, so that no picture depends on the
# public feed (the disaster picture below sets its own).
feed="file://$root/tests/fixtures/feeds/empty"

# shoot NAME NODE ARGS...: runs the program with ARGS, checks in its state dump that the node
# path NODE exists and that nothing went to the error log, and keeps the picture as NAME.png.
# The picture is $size large; with $settings set, the run starts with that settings file.
settings=""
shoot() {
  local name="$1" node="$2"
  shift 2
  local data="$work/$name"
  mkdir -p "$data"
  if [ -n "$settings" ]; then printf '%s\n' "$settings" >"$data/settings.text"; fi
  "$exe" --headless --size "$size" --data-dir "$data" --dump "$data/dump.json" \
    --screenshot "$data/$name.png" --set "DisasterFeedBaseUrl=$feed" "$@" >"$data/out.txt" 2>&1 || {
    cat "$data/out.txt" >&2
    echo "pictures: the run for $name failed" >&2
    return 1
  }
  if ! grep -q "\"path\":\"$node\"," "$data/dump.json"; then
    echo "pictures: $name: the view never showed (no node $node)" >&2
    return 1
  fi
  if ! grep -q '"errorLog": \[\],' "$data/dump.json"; then
    grep -A5 '"errorLog"' "$data/dump.json" >&2
    echo "pictures: $name: the run logged errors" >&2
    return 1
  fi
  mv "$data/$name.png" "$out/$name.png"
  echo "pictures: $out/$name.png ($(du -k "$out/$name.png" | cut -f1) KB)"
}

# The main menu, as the program starts.
shoot main-menu "Root/CanvasMainMenu/PanelMainMenu" --frames 30

# The four map styles' 2K globe scenes. Their camera looks at 10° E on the equator (Africa, with
# Europe above), and the sun stands at noon over Greenwich. The globe view is entered first: the
# scene loader leaves the interface as it finds it, and the globe view's bar suits a globe better
# than the main menu would. The picture is taken once the scene's three-second notice has gone.
styles=(
  "globe-earth-2k LoadEarth2K"
  "globe-borders-2k LoadEarth2KBorders"
  "globe-waterless-2k LoadEarth2KSea"
  "globe-aster-2k LoadASTER2K"
)
for style in "${styles[@]}"; do
  read -r name command <<<"$style"
  # Commands wait for frame 10: start-up has read the bundle manifest by then.
  shoot "$name" "globe" --command EnterGlobe2K@10 --command "$command@11" --frames 150
done

# Each screen of the interface at a small landscape window and at the window's own size: the main
# menu, the language panel in German (the settings file selects German), the storage panel, the
# globe view, its options and its map-style panel.
german="ToggleAir=1
ToggleLights=1
ToggleDisasters=1
DropdownCityDisplay=3
SliderSunRotationSpeed=1
SliderDate=172
SliderTimeZone=11
ToggleCitiesTiles=1
ToggleDisasterTiles=1
SliderTileHightMulti=2
SliderTileBumpMulti=1
SliderTileGlossMulti=1
SliderTileGlossPoint=1
SliderTileLightDir=0
ToggleTiles=1
SelectedLanguage=0
AlternativeSteering=1
CacheAutoClear=0"
for size in 800x600 1280x720; do
  shoot "main-menu-$size" "Root/CanvasMainMenu/PanelMainMenu" --frames 30
  settings="$german"
  shoot "language-de-$size" "Root/CanvasMainMenu/PanelLanguageSelection" \
    --command SelectLanguage@10 --frames 30
  settings=""
  shoot "storage-$size" "Root/CanvasMainMenu/PanelCacheSettings" \
    --command ShowCacheSettings@10 --frames 30
  shoot "globe-view-$size" "Root/CanvasInGameMenu/UI_InGameMenu" --command EnterGlobe2K@10 \
    --frames 60
  shoot "options-$size" "Root/CanvasInGameMenu/MenuOptions" --command EnterGlobe2K@10 \
    --command ToggleOptionsMenu@12 --frames 60
  shoot "map-styles-$size" "Root/CanvasInGameMenu/UI_InGameMenu/UI_PanelGlobeMapSelection" \
    --command EnterGlobe2K@10 --command ToggleGlobeMapSelection@12 --frames 60
done

# The globe view with the disaster markers of the real feed of 2019-12-30 (droughts in South and
# Central America face the camera), their icons tinted by alert level; a scroll at frame 70
# zooms in a little and refreshes the labels.
mkdir -p "$work/feed/xml"
cp "$root/tests/fixtures/shared/gdacs/rss-2019-12-30.xml" "$work/feed/xml/rss.xml"
feed="file://$work/feed"
size=1280x720
shoot globe-disasters "Root/StaticMarkersGlobal/MarkerGroupDisaster" --command EnterGlobe2K@10 \
  --input scroll:0.3@70 --frames 120

# The labels over Europe, shown in the README: without clouds, the position panel takes the view
# over 50° N 7° E, one wheel turn brings it 12 units above the ground (where the capitals'
# labels show), a small one refreshes the labels.
disaster_feed="$feed"
feed="file://$root/tests/fixtures/feeds/empty"
settings="${german/ToggleAir=1/ToggleAir=0}"
settings="${settings/SelectedLanguage=0/SelectedLanguage=1}"
shoot globe-labels-europe "Root/StaticMarkersGlobal/GlobePlaces" --command EnterGlobe2K@10 \
  --command DataLocate@20 --input tap:640,424@30 --input text:50@33 --input tap:640,380@36 \
  --input text:7@39 --input tap:510,326@45 --input scroll:0.48@80 --input scroll:0.001@150 \
  --frames 180
settings=""
feed="$disaster_feed"

# Two regions' flat views, shown in the README: the Grand Canyon at height factor 1 and Sicily at
# 10 with its place labels. A scroll brings the view down, a small one refreshes the labels, and the
# region's notice has gone by the last frame.
region_settings="${german/SelectedLanguage=0/SelectedLanguage=1}"
settings="${region_settings/SliderTileHightMulti=2/SliderTileHightMulti=0}"
shoot region-grand-canyon-1x "GrandCanyon" --command LoadTileDemo2@10 --input scroll:0.15@60 \
  --input scroll:0.01@140 --frames 160
settings="${region_settings/SliderTileHightMulti=2/SliderTileHightMulti=3}"
shoot region-sicily-10x "Sizilien" --command LoadTileDemo1@10 --input scroll:0.15@60 \
  --input scroll:0.01@140 --frames 160

# The curved view of Sicily at height factor 10: the region opened, the flat camera brought down
# so that the nearby tiles load their detail, the view bar's switch to the curved view, the sphere
# camera tilted a little (Up arrow) and brought closer (Page Up).
settings="${region_settings/SliderTileHightMulti=2/SliderTileHightMulti=3}"
shoot region-curved-sicily-10x "Center/SphereCam/SphereCamera" --command LoadTileDemo1@10 \
  --input scroll:0.03@50-59 --command TileCurvedSwitcher@90 --input key:UpArrow@100-135 \
  --input key:PageUp@140-215 --frames 380
settings=""
