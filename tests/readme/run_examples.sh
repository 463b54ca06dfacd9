#!/usr/bin/env bash
# Runs the examples of the README as they stand: every ```sh block, in
# order, in a fresh folder whose build/ is the given build folder and with
# a fresh HOME, twice over (the second time on the settings and files the
# first left). Then checks what they made: rings.geo as the README shows
# it, checked.geo the same geometry read and written again, and scan.spr
# a 2-theta scan of 1000 bins with its four rings where they were put.
#   run_examples.sh <source folder> <build folder>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir" "$work/build"
export HOME="$work"
cd "$work"

# The blocks of the README: the sh blocks to run, and the text block that
# follows the marker "<!-- rings.geo -->".
python3 - "$source_dir/README.md" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
blocks = re.findall(r"^```sh\n(.*?)^```$", text, re.S | re.M)
if len(blocks) < 4:
    sys.exit(f"README: only {len(blocks)} sh examples found")
for number, block in enumerate(blocks, 1):
    open(f"example_{number:02d}.sh", "w").write(block)
geo = re.search(r"^<!-- rings.geo -->\n```text\n(.*?)^```$", text, re.S | re.M)
if not geo:
    sys.exit("README: the geometry file rings.geo is not shown")
open("rings.geo.expected", "w").write(geo.group(1))
PY

fail() { echo "README examples: $*" >&2; exit 1; }

for round in 1 2; do
    rm -f rings.tif rings.geo checked.geo scan.spr
    for example in example_*.sh; do
        echo "== round $round, $example"
        bash -euo pipefail "$example" > "$example.out" 2>&1 || { cat "$example.out"; fail "$example failed"; }
    done
    cmp -s rings.geo rings.geo.expected || { diff rings.geo.expected rings.geo || true; fail "rings.geo differs from the README"; }
    cmp -s rings.geo checked.geo || fail "checked.geo differs from rings.geo"
    # scan.spr: a header line, then the values; the rings at 4, 8, 12 and
    # 16 degrees of 0 .. 20 in 1000 bins lie at bins 200, 400, 600, 800.
    python3 - scan.spr <<'PY' || fail "scan.spr is not the expected scan"
import sys
lines = open(sys.argv[1]).read().split("\n")
values = [float(v) for line in lines[1:] for v in line.split()]
assert len(values) == 1000, len(values)
for ring in (200, 400, 600, 800):
    window = range(ring - 50, ring + 50)
    top = max(window, key=lambda i: values[i - 1])
    assert abs(top - ring) <= 2, (ring, top)
    assert values[top - 1] > 500 and values[ring - 50] < 150, (ring, values[top - 1])
PY
done
echo "README examples: all ran"
