#!/usr/bin/env bash
# skelder names both query libraries as needed libraries and finds them through its own folder
# only; each library exports its public functions and nothing else.
#   linkage_test.sh SKELDER LIBORLAN LIBTAMSIN
set -euo pipefail
skelder=$1
fail() { echo "linkage: $*" >&2; exit 1; }

dynamic=$(readelf -d "$skelder")
for lib in liborlan.so libtamsin.so; do
  grep -qF "(NEEDED)             Shared library: [$lib]" <<<"$dynamic" || fail "skelder does not need $lib"
done
runpath=$(sed -n 's/.*(RUNPATH) *Library runpath: \[\(.*\)\]/\1/p' <<<"$dynamic")
[ "$runpath" = '$ORIGIN:$ORIGIN/../lib64' ] || fail "skelder's run path is '$runpath'"
! grep -q '(RPATH)' <<<"$dynamic" || fail "skelder has an RPATH besides its RUNPATH"

check_exports() {  # library prefix
  local exported
  exported=$(readelf --dyn-syms --wide "$1" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" {print $8}' | sed 's/@.*//' | sort -u)
  [ -n "$exported" ] || fail "$1 exports nothing"
  local other
  other=$(grep -v "^$2" <<<"$exported" || true)
  [ -z "$other" ] || fail "$1 exports more than its $2 functions: $(echo $other | head -c 300)"
  for f in LoadLibrary FreeLibrary; do
    grep -qx "$2$f" <<<"$exported" || fail "$1 does not export $2$f"
  done
}
check_exports "$2" ORLAN_
check_exports "$3" TAMSIN_

# Started from any folder, skelder finds its libraries beside itself.
(cd / && env -u LD_LIBRARY_PATH "$skelder" help >/dev/null) || fail "skelder does not start from /"
echo "linkage: ok"
