#!/usr/bin/env bash
# glslang-fsr.sh GLSLANG FSRDUMP_EXE OUTPUT_HLSL
# Has the real program code write the fsr.hlsl text it hands to the HLSL compiler, then compiles
# its two entry points with glslang's HLSL front end, which, unlike Wine's compiler, takes the
# FSR library. Any error or warning (a missing entry point is only a warning) fails the check.
set -eu
glslang=$1 dump=$2 out=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
rm -f "$out"
"$repo/bench/wine" "$dump" "Z:${out//\//\\}"
[ -s "$out" ] || { echo "fsrdump wrote nothing to $out"; exit 1; }
status=0
for entry in ps_easu ps_rcas; do
  spirv=${out%.hlsl}.$entry.spv
  rm -f "$spirv"
  if ! report=$("$glslang" -D -V -S frag -e "$entry" -o "$spirv" "$out" 2>&1); then
    printf '%s: glslang failed:\n%s\n' "$entry" "$report"; status=1; continue
  fi
  if grep -qE 'ERROR|WARNING' <<<"$report" || [ ! -s "$spirv" ]; then
    printf '%s: glslang complained:\n%s\n' "$entry" "$report"; status=1; continue
  fi
  echo "$entry: SPIR-V $(stat -c %s "$spirv") bytes"
done
exit $status
