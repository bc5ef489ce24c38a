#!/usr/bin/env bash
# The Debian package built by cpack from this build: what it holds and depends on, lintian
# finds no errors in it (when lintian is installed), and the program unpacked from it into
# a scratch root runs and names the manual unpacked beside it; without dpkg-shlibdeps cpack
# refuses to pack.
source "$(dirname "$0")/lib.sh"

for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (dpkg-dev, cmake)"; exit 77; }
done
build=$(dirname "$E2E_BIN")
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_DIR/pkg" >"$E2E_DIR/cpack.log" 2>&1 ||
  { cat "$E2E_DIR/cpack.log" >&2; fail "cpack failed"; }
debs=("$E2E_DIR"/pkg/kormail_*.deb)
[ ${#debs[@]} = 1 ] && [ -s "${debs[0]}" ] || fail "no single package: ${debs[*]}"
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb")
for f in usr/bin/kormail usr/share/kormail/KORMAIL.HLP usr/share/man/man1/kormail.1.gz \
         usr/share/doc/kormail/copyright usr/share/doc/kormail/changelog.gz; do
  grep -qE " \./$f\$" <<<"$contents" || fail "the package lacks $f"
done
grep -vE " \./usr/" <<<"$contents" | grep -q . && fail "files outside /usr: $contents"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in zip unzip libzip4 libc6 libtinfo6; do
  grep -qE "(^|, )$d( |,|$)" <<<"$depends" || fail "Depends lacks $d: $depends"
done
for field in Section Priority Maintainer Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field field"
done

root="$E2E_DIR/root"
dpkg -x "$deb" "$root"
readelf -S "$root/usr/bin/kormail" | grep -q '\.symtab' && fail "the program is not stripped"
cmp -s "$root/usr/share/kormail/KORMAIL.HLP" "$E2E_SRC/KORMAIL.HLP" || fail "packaged manual differs"
zcat "$root/usr/share/man/man1/kormail.1.gz" | cmp -s - "$E2E_SRC/kormail.1" || fail "packaged manual page differs"
zcat "$root/usr/share/doc/kormail/changelog.gz" | cmp -s - "$E2E_SRC/packaging/changelog" ||
  fail "packaged changelog differs"
# gzip -n: no name and a zero time in the headers (flags byte 3, time bytes 4 to 7).
for gz in usr/share/man/man1/kormail.1.gz usr/share/doc/kormail/changelog.gz; do
  [ "$(od -An -tx1 -j3 -N5 "$root/$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz has a name or time stamp"
done

version=$("$root/usr/bin/kormail" --version) || fail "the packaged kormail --version failed"
[ "$version" = "kormail (Korla Mail) $(dpkg-deb -f "$deb" Version)" ] || fail "version: $version"
help=$("$root/usr/bin/kormail" --help) || fail "the packaged kormail --help failed"
grep -qxF "  $root/usr/share/kormail/KORMAIL.HLP" <<<"$help" || fail "--help names another manual: $help"

# Without dpkg-shlibdeps cpack refuses, rather than make a package whose Depends lack the
# libraries: tried where a private mount namespace can hide the tool (root).
if unshare -m true 2>/dev/null; then
  if unshare -m sh -c 'mount --bind /dev/null "$1" && exec cpack -G DEB --config "$2" -B "$3"' sh \
       "$(command -v dpkg-shlibdeps)" "$build/CPackConfig.cmake" "$E2E_DIR/refused" >"$E2E_DIR/refused.log" 2>&1; then
    fail "cpack made a package without dpkg-shlibdeps: $(cat "$E2E_DIR/refused.log")"
  fi
  grep -q "The Debian package needs: dpkg-dev" "$E2E_DIR/refused.log" || fail "no reason given: $(cat "$E2E_DIR/refused.log")"
  ! ls "$E2E_DIR"/refused/*.deb >/dev/null 2>&1 || fail "a package was left behind"
else
  echo "no private mount namespace here: the refusal without dpkg-shlibdeps was not tried"
fi

if command -v lintian >/dev/null; then
  # Errors fail the test; warnings and notes are shown.
  report=$(lintian --display-info "$deb" 2>/dev/null || true)
  [ -n "$report" ] && echo "$report"
  grep -q '^E: ' <<<"$report" && fail "lintian reports errors"
else
  echo "lintian is not installed: the package was not checked with it"
fi
echo "PASS"
