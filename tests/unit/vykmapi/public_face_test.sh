#!/usr/bin/env bash
# Callers of the management library include its public face, vykmapi/vykmapi.h, and no other
# header of it. Only the library itself, its unit tests and the fuzz targets of its parsers reach
# inside.
#   public_face_test.sh SOURCE_ROOT
set -euo pipefail
cd "$1"
inside=$(grep -rnE '#include +"vykmapi/' src sim tests --include='*.h' --include='*.cpp' --include='*.c' |
  grep -vE '^(src/vykmapi|tests/unit/vykmapi|tests/fuzz)/' |
  grep -vE '#include +"vykmapi/vykmapi\.h"' || true)
if [ -n "$inside" ]; then
  echo "headers of the management library included outside it (use vykmapi/vykmapi.h):" >&2
  echo "$inside" >&2
  exit 1
fi
