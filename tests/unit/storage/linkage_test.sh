#!/usr/bin/env bash
# skelder names both query libraries as needed libraries and finds them through its own folder
# only, and does not need the Tcl library at start; each library exports exactly its public
# functions.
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
# The Tcl library is loaded when the firmware tool first runs, never at the start of a command.
! grep -q 'Shared library: \[libtcl' <<<"$dynamic" || fail "skelder needs the Tcl library at start"

check_exports() {  # library, then its exported names
  local lib=$1
  shift
  local exported
  exported=$(readelf --dyn-syms --wide "$lib" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" {print $8}' | sed 's/@.*//' | sort -u)
  local wanted
  wanted=$(printf '%s\n' "$@" | sort -u)
  [ "$exported" = "$wanted" ] || fail "$lib exports other names than its own: $(diff <(echo "$wanted") <(echo "$exported") | grep '^[<>]' | tr '\n' ' ' | head -c 300)"
}
common=(GetVersion LoadLibrary FreeLibrary GetPortCount OpenAdapter CloseAdapter SendScsiCommand GetTgtInfo GetLunInfo)
check_exports "$2" "${common[@]/#/ORLAN_}" ORLAN_GetPhyPortInfo ORLAN_GetIscsiPortal ORLAN_GetSessionInfo
check_exports "$3" "${common[@]/#/TAMSIN_}" TAMSIN_GetFcoeInfo TAMSIN_GetVNPortInfo TAMSIN_GetPortStats

# Started from any folder, skelder finds its libraries beside itself.
(cd / && env -u LD_LIBRARY_PATH "$skelder" help >/dev/null) || fail "skelder does not start from /"
echo "linkage: ok"
