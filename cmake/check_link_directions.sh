#!/bin/sh
# Fails when a layer's static library uses a symbol that only a layer above
# it defines. Arguments: the stamp file to touch on success, then the
# layers' archives from the lowest to the highest. Only the engine's own
# symbols count: those of its namespace (mangled N7conduit) and the exported
# interface's (Snmp..., KxSnmp..., DllGetVersion).
set -eu
stamp=$1
shift
pattern='N7conduit|^Snmp|^KxSnmp|^DllGetVersion$'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
for archive in "$@"; do
  i=$((i + 1))
  nm -P --defined-only "$archive" 2>/dev/null | awk '$1 ~ /'"$pattern"'/ && $2 != "U" {print $1}' | sort -u >"$work/def$i"
  nm -P --undefined-only "$archive" 2>/dev/null | awk '$1 ~ /'"$pattern"'/ {print $1}' | sort -u >"$work/use$i"
done
n=$i
wrong=0
i=0
for archive in "$@"; do
  i=$((i + 1))
  : >"$work/below"
  j=1
  while [ "$j" -le "$i" ]; do cat "$work/def$j" >>"$work/below"; j=$((j + 1)); done
  sort -u "$work/below" -o "$work/below"
  : >"$work/above"
  j=$((i + 1))
  while [ "$j" -le "$n" ]; do cat "$work/def$j" >>"$work/above"; j=$((j + 1)); done
  sort -u "$work/above" -o "$work/above"
  comm -23 "$work/use$i" "$work/below" | comm -12 - "$work/above" >"$work/up"
  if [ -s "$work/up" ]; then
    echo "$(basename "$archive") uses what only a layer above it defines:" >&2
    c++filt <"$work/up" | sed 's/^/  /' >&2
    wrong=1
  fi
done
[ "$wrong" -eq 0 ] || exit 1
touch "$stamp"
