#!/usr/bin/env bash
# Callers of the management library include its public face, vykmapi/vykmapi.h, and no other
# header of it. Only the library itself, its unit tests and the fuzz targets of its parsers reach
# inside. Both include forms are read, and the library's headers are found by either name the
# include path gives them: "vykmapi/..." from src/ and "src/vykmapi/..." from the top of the tree.
#   public_face_test.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
library='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](src/)?vykmapi/'
inside=$(grep -rnE "$library" src sim tests --include='*.h' --include='*.cpp' --include='*.c' |
  grep -vE '^(src/vykmapi|tests/unit/vykmapi|tests/fuzz)/' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](src/)?vykmapi/vykmapi\.h[>"]' || true)
if [ -n "$inside" ]; then
  echo "headers of the management library included outside it (use vykmapi/vykmapi.h):" >&2
  echo "$inside" >&2
  exit 1
fi
