# Sourced by the side-by-side scripts: figures out of the files their probes
# write, one line a run of FIELD=value words.

# values FILE FIELD: the values of FIELD over the runs in FILE, lowest first.
values() {
    [ -s "$1" ] || return 0
    tr ' ' '\n' <"$1" | sed -n "s/^$2=//p" | sort -g
}

# median FILE FIELD: their median, or nan without any.
median() {
    values "$1" "$2" | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# spread FILE FIELD: "median (lowest-highest)", or - without any.
spread() {
    values "$1" "$2" | awk '{ v[NR] = $1 }
        END { if (NR == 0) { print "-"; exit }
              m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%g (%g-%g)\n", m, v[1], v[NR] }'
}

# ratio A B: A / B, or - when either is missing or B is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0 || a == "nan" || b == "nan") print "-"; else printf "%.3f", a / b }'; }
