#!/usr/bin/env bash
# The same screens under many terminal types: each TERM (and a non-UTF-8 locale) must show
# what tmux-256color shows, character for character. Glyphs a terminal lacks may appear
# as their line-drawing letter or their ASCII stand-in, by the one table below.
source "$(dirname "$0")/lib.sh"

TERMS=(tmux-256color xterm-256color xterm screen screen-256color linux vt100 vt220
       rxvt-unicode-256color tmux-256color/C)

# Fallbacks: a glyph, then what may stand for it (its alternate-character-set letter as
# tmux reports it, its ASCII stand-in).
declare -A FALLBACK=(
  [─]="q-" [═]="q-" [│]="x|" [║]="x|"
  [┌]="l+" [╔]="l+" [╒]="l+" [╓]="l+" [┐]="k+" [╗]="k+" [╕]="k+" [╖]="k+"
  [└]="m+" [╚]="m+" [╘]="m+" [╙]="m+" [┘]="j+" [╝]="j+" [╛]="j+" [╜]="j+"
  [├]="t+" [╠]="t+" [╞]="t+" [╟]="t+" [┤]="u+" [╣]="u+" [╡]="u+" [╢]="u+"
  [┴]="v+" [╩]="v+" [╧]="v+" [╨]="v+" [┬]="w+" [╦]="w+" [╤]="w+" [╥]="w+"
  [┼]="n+" [╬]="n+" [╪]="n+" [╫]="n+"
  [░]="a:" [▒]="a#" [▓]="a#" [█]="0#" [■]="0#" [▄]="#" [▀]="#" [▌]="#" [▐]="#"
  [♦]="\`" [°]="f" [±]="g"
  [•]="~." [∙]="~." [·]="~." [←]=",<" [◄]=",<" [→]="+>" [►]="+>"
  [↑]="-^" [▲]="-^" [↓]=".v" [▼]=".v" [↕]="|" [↨]="|" [↔]="-" [≤]="y" [≥]="z" [π]="{" [£]="}"
)

# Sessions for every terminal type that has a terminfo entry, all in one tmux server.
names=()
for t in "${TERMS[@]}"; do
  term=${t%/C}
  if ! infocmp "$term" >/dev/null 2>&1; then
    echo "skip $t: no terminfo entry"
    continue
  fi
  n=${#names[@]}
  names+=("$t")
  mkdir -p "$E2E_DIR/s$n"
  if [ "$t" != "$term" ]; then locale="env -u LC_ALL LANG=C"; else locale="env"; fi
  cmd="cd '$E2E_DIR/s$n' && $locale TERM=$term PATH='$PATH' '$E2E_BIN'; sleep 600"
  echo "session s$n: $t"
  if [ "$n" = 0 ]; then
    tmux -L "$E2E_SOCK" -f /dev/null new-session -d -x 80 -y 25 -s s0 "$cmd"
    tmux -L "$E2E_SOCK" set-option -g default-terminal tmux-256color >/dev/null
  else
    tmux -L "$E2E_SOCK" new-session -d -x 80 -y 25 -s "s$n" "$cmd"
  fi
done
[ "${names[0]}" = tmux-256color ] || { echo "SKIP: no tmux-256color entry"; exit 0; }

capture() { tmux -L "$E2E_SOCK" capture-pane -p -t "s$1"; }
e2e_screen() { capture 0; }  # the reference screen, for lib.sh's fail
keys() { local n; for n in "${!names[@]}"; do tmux -L "$E2E_SOCK" send-keys -t "s$n" "$@"; done; }
type_all() { keys -l -- "$1"; }

# settled N TEXT: the screen of session N shows TEXT and did not change over 0.2 s
settled() {
  local a b
  a=$(capture "$1")
  grep -qF -- "$2" <<<"$a" || return 1
  sleep 0.2
  b=$(capture "$1")
  [ "$a" = "$b" ]
}
# wait_all TEXT: every session shows TEXT and has settled
wait_all() {
  local n
  for n in "${!names[@]}"; do e2e_until "${names[$n]}: timed out waiting for: $1" settled "$n" "$1"; done
}

# same_cell REF OTHER: OTHER is REF or one of its fallbacks
same_cell() {
  [ "$1" = "$2" ] && return 0
  local alt=${FALLBACK[$1]-}
  [ -n "$alt" ] && [[ "$alt" == *"$2"* ]]
}

# mismatch N: the first cell where session N's screen differs from session 0's ("" if none)
mismatch() {
  local n=$1 y x ref other rl ol
  local -a refl othl
  mapfile -t refl < <(capture 0)
  mapfile -t othl < <(capture "$n")
  for y in "${!refl[@]}"; do
    rl=${refl[$y]}
    ol=${othl[$y]-}
    [ "$rl" = "$ol" ] && continue
    if [ ${#rl} != ${#ol} ]; then
      echo "row $((y + 1)): '$ol' for '$rl'"
      return
    fi
    for ((x = 0; x < ${#rl}; x++)); do
      ref=${rl:x:1}
      other=${ol:x:1}
      if ! same_cell "$ref" "$other"; then
        echo "row $((y + 1)) column $((x + 1)): '$other' for '$ref'"
        echo "  got:  $ol"
        echo "  want: $rl"
        return
      fi
    done
  done
}

failures=0
# compare STEP: every session's screen against session 0's, cell by cell; sessions still
# catching up get ten seconds together
compare() {
  local step=$1 n bad deadline=$((SECONDS + 10))
  for n in "${!names[@]}"; do
    [ "$n" = 0 ] && continue
    while bad=$(mismatch "$n") && [ -n "$bad" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    if [ -n "$bad" ]; then
      echo "FAIL: ${names[$n]}, $step: $bad" >&2
      failures=$((failures + 1))
    fi
  done
}

wait_all "Welcome to Korla Mail"
compare "welcome dialog"

keys Enter
wait_all "F10 Menu"
keys M-f
wait_all "Exit"
compare "File menu"

keys Escape
wait_all "F10 Menu"
keys M-f
keys n
wait_all "Untitled"
type_all "Korla listing line one"
keys Enter
type_all "second line, typed"
keys Enter
type_all "third"
wait_all "third"
keys S-Up S-Left S-Left S-Left
wait_all "third"
compare "window with a selection"

# Rows moved by the terminal where it can (scroll region, insert and delete line), written
# where it cannot: lines typed past the bottom, then back up past the top and down again.
keys End
for i in $(seq 1 30); do keys Enter; type_all "line $i of a text that scrolls"; done
wait_all "line 30 of a text"
compare "typed past the bottom"
ups=(); for i in $(seq 1 40); do ups+=(Up); done
keys "${ups[@]}"
wait_all "Korla listing line one"
compare "scrolled back up past the top"
downs=(); for i in $(seq 1 25); do downs+=(Down); done
keys "${downs[@]}"
wait_all "line 23 of a text"
compare "scrolled down again"

for n in "${!names[@]}"; do tmux -L "$E2E_SOCK" resize-window -t "s$n" -x 100 -y 40; done
for n in "${!names[@]}"; do
  e2e_until "${names[$n]}: no 40-row screen" eval '[ "$(capture '"$n"' | wc -l)" -ge 40 ] && settled '"$n"' "F10 Menu"'
done
compare "resized to 100x40"

[ "$failures" = 0 ] || exit 1
echo "PASS (${names[*]})"
