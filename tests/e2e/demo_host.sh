#!/usr/bin/env bash
# The committed description of the demo host is what its make-host writes from the built image
# tools into a scratch folder:  demo_host.sh PYTHON SOURCE BUILD SCRATCH
set -euo pipefail
python=$1 source=$2 build=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
"$python" "$source/examples/demo-host/make-host" "$build" "$scratch"
if ! cmp "$source/examples/demo-host/sim/host.json" "$scratch/sim/host.json"; then
  echo "examples/demo-host/sim/host.json is not what make-host writes; run examples/demo-host/make-host $build" >&2
  exit 1
fi
