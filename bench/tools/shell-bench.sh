# What the shell benchmarks of bench/tools share, sourced by them once they know `top`: the tool
# of the build named as their argument, RUNS runs of each measure at the SIZES, a scratch folder
# `work` (removed at exit unless the script sets its own trap), and the timing of whole runs of
# the tool: the milliseconds of one run, the median of a column of them, and one line of the
# table they print (the label `label_width` characters wide).
cli="${1:-$top/build}/tools/inventory-cli"
runs="${RUNS:-3}"
sizes=(${SIZES:-1000 10000 100000})
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds of one run of "$@".
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" > /dev/null
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
header() { printf "| %-${label_width}s | %7s | %11s | %9s |\n" "what" "rows" "median" "per row"; }
line() { printf "| %-${label_width}s | %7s | %8s ms | %6.1f us |\n" "$1" "$2" "$3" "$(awk -v t="$3" -v n="$2" 'BEGIN {print t * 1000 / n}')"; }
