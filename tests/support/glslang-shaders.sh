#!/usr/bin/env bash
# glslang-shaders.sh GLSLANG SHADERDUMP_EXE FOLDER
# Has the real program code write overlay.hlsl and fsr.hlsl as it hands them to the HLSL
# compiler, then compiles the renderer's scaling entry points with glslang's HLSL front end,
# which, unlike Wine's compiler, takes the FSR library. Any error or warning (a missing entry
# point is only a warning) fails the check. The SPIR-V stays in FOLDER for the picture test:
# b0, t0 and s0 become bindings 0, 1 and 2 of set 0, the cbuffer keeps HLSL's packing.
set -eu
glslang=$1 dump=$2 out=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out"
mkdir -p "$out"
"$repo/bench/wine" "$dump" "Z:${out//\//\\}"
status=0
# entry point, stage, source
while read -r entry stage source; do
  hlsl=$out/$source spirv=$out/$entry.spv
  [ -s "$hlsl" ] || { echo "shaderdump wrote no $hlsl"; status=1; continue; }
  if ! report=$("$glslang" -D -V -S "$stage" -e "$entry" --hlsl-offsets --auto-map-locations \
      --shift-texture-binding 1 --shift-sampler-binding 2 -o "$spirv" "$hlsl" 2>&1); then
    printf '%s: glslang failed:\n%s\n' "$entry" "$report"; status=1; continue
  fi
  if grep -qE 'ERROR|WARNING' <<<"$report" || [ ! -s "$spirv" ]; then
    printf '%s: glslang complained:\n%s\n' "$entry" "$report"; status=1; continue
  fi
  echo "$entry: SPIR-V $(stat -c %s "$spirv") bytes"
done <<'ENTRIES'
vs_main vert overlay.hlsl
ps_main frag overlay.hlsl
ps_lanczos frag overlay.hlsl
ps_easu frag fsr.hlsl
ps_rcas frag fsr.hlsl
ENTRIES
exit $status
