#!/usr/bin/env bash
# Two builds of the same release hold the same files, byte for byte; for each
# file that differs, diffoscope says where.
#
#   compare.sh RELEASE-DIR-A RELEASE-DIR-B
set -euo pipefail
a=$1
b=$2
status=0
names_a=$(ls "$a")
names_b=$(ls "$b")
if [ "$names_a" != "$names_b" ]; then
    echo "FAIL: the two releases hold different files:" >&2
    diff <(echo "$names_a") <(echo "$names_b") >&2 || true
    status=1
fi
same=0
for name in $names_a; do
    [ -f "$b/$name" ] || continue
    if cmp -s "$a/$name" "$b/$name"; then
        same=$((same + 1))
    else
        echo "FAIL: $name differs between the two builds:" >&2
        diffoscope --no-progress --text - "$a/$name" "$b/$name" | head -n 300 >&2 || true
        status=1
    fi
done
echo "$same of $(echo "$names_a" | wc -w) release files the same in both builds"
exit $status
