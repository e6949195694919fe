#!/usr/bin/env bash
# Runs public test models through the engine's model loader: every OBJ file of Debian's
# assimp-testmodels, every file of its collection of broken ones (invalid/), and the
# first three files (in path order) of each other format it holds, found by their own
# extensions. Each file loads in a process of its own
# (zarvo_model_sweep, built with the sanitizers) under a time limit and a memory limit.
# Memory is bounded by the sanitizer's own limits, as `ulimit -v` cannot bound a
# sanitized process (its shadow memory alone reserves terabytes of address space).
#
# Prints one line per file and the counts; fails when a file crashes the loader or
# yields nothing without a logged reason. A file the importer cannot finish within the
# limits is reported as such, and does not fail the sweep: that is the library's fault,
# and the limits are what keep it from taking the machine down.
#
# Usage: sweep.sh <zarvo_model_sweep> <output folder>
set -uo pipefail

sweep=$1
output=$2
models=${SWEEP_MODELS:-/usr/share/assimp/models}
seconds=${SWEEP_SECONDS:-30}
memory_mb=${SWEEP_MEMORY_MB:-1536}
per_format=3
formats="3d 3ds 3mf ac amf ase b3d blend bvh cob csm dae dxf fbx glb gltf hmp iqm irr irrmesh lwo lws lxo
m3d md2 md5mesh mdc mdl ms3d nff off ogex ply q3o raw sib smd stl ter x x3d xgl zgl"

if [ ! -d "$models" ]; then
  echo "sweep: $models is missing (Debian package assimp-testmodels)" >&2
  exit 1
fi
mkdir -p "$output"

list_files() {
  {
    find "$models" -type f -iname '*.obj'
    find "$models/invalid" -type f
    for extension in $formats; do
      find "$models" -type f -iname "*.$extension" | LC_ALL=C sort | head -n "$per_format"
    done
  } | LC_ALL=C sort -u
}

export ASAN_OPTIONS="detect_leaks=0:hard_rss_limit_mb=$memory_mb:max_allocation_size_mb=$memory_mb:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1"

loaded=0 refused=0 crashed=0 limited=0 silent=0 total=0
while IFS= read -r file; do
  total=$((total + 1))
  log="$output/$total.log"
  timeout --kill-after=5 "$seconds" "$sweep" "$file" >"$log" 2>&1
  status=$?
  result=$(grep -a '^meshes ' "$log" | tail -n 1)
  name=${file#"$models"/}
  if [ "$status" -eq 0 ]; then
    loaded=$((loaded + 1)); echo "loaded   $name: $result"
  elif [ "$status" -eq 3 ]; then
    refused=$((refused + 1)); echo "refused  $name: $result"
  elif [ "$status" -eq 4 ]; then
    silent=$((silent + 1)); echo "SILENT   $name: nothing loaded and nothing logged"
  elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    limited=$((limited + 1)); echo "LIMIT    $name: not finished within $seconds s (the importer)"
  elif grep -aqE 'hard rss limit exhausted|allocation-size-too-big|allocator is out of memory|out-of-memory' "$log"; then
    limited=$((limited + 1)); echo "LIMIT    $name: the importer wanted more than $memory_mb MiB"
  else
    crashed=$((crashed + 1)); echo "CRASHED  $name: status $status, see $log"
    grep -aE 'ERROR: AddressSanitizer|runtime error|SUMMARY' "$log" | head -n 3 | sed 's/^/         /'
  fi
done < <(list_files)

echo "sweep: $total files: $loaded loaded, $refused refused with a logged reason, $crashed crashed," \
     "$limited hit the time or memory limit, $silent failed silently"
[ "$crashed" -eq 0 ] && [ "$silent" -eq 0 ]
