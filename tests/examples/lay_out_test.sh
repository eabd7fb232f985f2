#!/usr/bin/env bash
# The example host from the outside: exit codes, messages, and what it writes. The argument is the program.
set -u
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect EXIT TEXT DIAGRAM ALGORITHM [SETTING ...]
expect() {
  local code=$1 text=$2 diagram=$3 output
  shift 3
  rm -f result.*
  output=$("$program" "$diagram" result.geojson "$@" 2>&1)
  [ $? -eq "$code" ] && [[ $output == *"$text"* ]] || fail "$diagram $*: $output"
  [ "$code" -eq 0 ] || [ -z "$(compgen -G 'result.*')" ] || fail "$diagram $*: something was written"
}

cat >good.geojson <<'JSON'
{"type":"FeatureCollection","name":"kept","features":[
{"type":"Feature","id":"m","geometry":{"type":"Point","coordinates":[0.1,2]},"properties":{"class":"CrossMark","on":7}},
{"type":"Feature","id":7,"geometry":{"type":"LineString","coordinates":[[0.1,0],[0.1,1],[0.1,8]]},
 "properties":{"from":"a","to":"b","owner":{"town":"Åre"}}},
{"type":"Feature","id":"a","geometry":{"type":"Point","coordinates":[0.1,0]},"properties":{"size":[1,2],"rotation":30}},
{"type":"Feature","id":"b","geometry":{"type":"Point","coordinates":[0.1,8]},"properties":null}
]}
JSON
head -c 200 good.geojson >cut.geojson
sed 's/"to":"b"/"to":"nobody"/' good.geojson >dangling.geojson
sed 's/"id":"b"/"id":"a"/' good.geojson >twice.geojson
printf '[%.0s' {1..5000} >deep.geojson

expect 0 "ReduceVertices: 0x00000000 in " good.geojson ReduceVertices "Angle=170" "Heed containers=true"
for kept in '"name":"kept"' '[[0.1,0.0],[0.1,8.0]]' '"owner":{"town":"Åre"}' '"rotation":30' '"coordinates":[0.1,2.0]'; do
  grep -qF "$kept" result.geojson || fail "the result lacks $kept"
done
grep -qF 'rotate(-30.0)' result.svg || fail "the picture does not turn the symbol"

expect 1 "0x80070057" good.geojson ReduceVertices "Angle=inf"
expect 2 "cannot be opened" missing.geojson ReduceVertices
expect 2 "not JSON" cut.geojson ReduceVertices
expect 2 "nested too deeply" deep.geojson ReduceVertices
expect 2 '"to" is "nobody"' dangling.geojson ReduceVertices
expect 2 "used twice" twice.geojson ReduceVertices
expect 2 "  ForceDirected" good.geojson Untangle
expect 2 '"Segment Ratio=0.5"' good.geojson ReduceVertices "Angel=1"
expect 2 "a whole number" good.geojson ReduceVertices "Number of iterations=1.5"
expect 2 "true or false" good.geojson ForceDirected "Filter=yes"

mkdir taken.svg
before=$(ls -A)
for result in "" nowhere/result.geojson taken.geojson picture.svg; do
  output=$("$program" good.geojson "$result" ReduceVertices 2>&1)
  [ $? -eq 2 ] && [[ $output == *"bad file"* ]] || fail "the result \"$result\": $output"
  [ "$(ls -A)" = "$before" ] || fail "the result \"$result\": something was written"
done

exit $((failures > 0))
