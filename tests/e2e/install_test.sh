#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install tree and the Debian package. A DESTDIR install holds exactly
# the files a user gets; its quire-bind binds without --viewer from a moved
# prefix. The package, unpacked with dpkg-deb -x into a temporary root
# (nothing is installed into the system), names its dependencies and binds
# and runs a book with its own quire-bind.
. "$(dirname "$0")/lib.sh"

text=$E2E_TMP/notes.txt
printf '%s\n' '.title Installed notes' 'first line of the notes' 'second line' >"$text"

# hardening_problems EXE: what EXE lacks of the hardening a Debian package
# should have, one word each (nothing when it has it all). hardening-check
# (devscripts) says it where installed; readelf shows the same marks.
hardening_problems() {
  local exe=$1
  if command -v hardening-check >/dev/null; then
    # Control-flow protection is asked below, where it can be had.
    hardening-check --quiet --nocfprotection "$exe" >"$E2E_TMP/hc" 2>&1 ||
      grep -v 'Control flow' "$E2E_TMP/hc" | sed -n 's/^ *\([A-Za-z ]*\): no.*/\1/p' | tr '\n' ','
  else
    local head dyn syms
    head=$(readelf -hlW "$exe") dyn=$(readelf -dW "$exe") syms=$(readelf --dyn-syms -W "$exe")
    grep -q 'Type: *DYN' <<<"$head" || echo -n "PIE,"
    grep -q GNU_RELRO <<<"$head" || echo -n "RELRO,"
    grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dyn" || echo -n "BIND_NOW,"
    grep -q '__stack_chk_fail' <<<"$syms" || echo -n "stack-protector,"
    grep -qE '__[a-z_]+_chk\b' <<<"$syms" || echo -n "FORTIFY,"
  fi
  # CET: marked only where the C library's start files are marked too, so
  # it is asked of quire's programs only where a test program gets it.
  if cet_marks_possible && ! readelf -nW "$exe" | grep -q 'x86 feature: IBT, SHSTK'; then
    echo -n "CET,"
  fi
  readelf -SW "$exe" | grep -q '\.comment' && echo -n ".comment,"
  true
}
cet_marks_possible() {
  [ "$(uname -m)" = x86_64 ] || return 1
  printf 'int main(void) { return 0; }\n' >"$E2E_TMP/cet.c"
  cc -fcf-protection -o "$E2E_TMP/cet" "$E2E_TMP/cet.c" 2>/dev/null &&
    readelf -nW "$E2E_TMP/cet" | grep -q 'x86 feature: IBT, SHSTK'
}

# runs_book BOOK WHAT: the book shows its page in a terminal and quits on Q.
runs_book() {
  e2e_start 80 25 "$1"
  e2e_wait_for "first line of the notes" || e2e_fail "$2: the book shows no text"
  e2e_keys q
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "$2: the book did not end with 0"
  e2e_stop
}

# --- cmake --install with DESTDIR and a prefix -------------------------------
stage=$E2E_TMP/stage
DESTDIR=$stage cmake --install "$QUIRE_BUILD" --prefix /opt/quire --strip >/dev/null ||
  e2e_fail "cmake --install failed"
(cd "$stage/opt/quire" && find . -type f | sort) >"$E2E_TMP/files"
cat >"$E2E_TMP/want" <<'EOS'
./bin/quire
./bin/quire-bind
./libexec/quire/quire-viewer
./share/bash-completion/completions/quire
./share/bash-completion/completions/quire-bind
./share/doc/quire/LICENSE
./share/doc/quire/NEWS.md
./share/doc/quire/README.md
./share/doc/quire/format.md
./share/doc/quire/guide.md
./share/doc/quire/manual.txt
./share/man/man1/quire-bind.1
./share/man/man1/quire.1
./share/zsh/site-functions/_quire
EOS
diff "$E2E_TMP/want" "$E2E_TMP/files" >/dev/null ||
  e2e_fail "install tree: $(diff "$E2E_TMP/want" "$E2E_TMP/files")"
# The staged tree is used where it is, as a relocated prefix.
prefix=$stage/opt/quire
"$prefix/bin/quire-bind" "$text" -o "$E2E_TMP/notes" ||
  e2e_fail "the installed quire-bind cannot bind without --viewer"
[ "$("$E2E_TMP/notes" | head -1)" = "first line of the notes" ] ||
  e2e_fail "the installed book's text"
"$prefix/bin/quire" | grep -q "quire-bind" || e2e_fail "the installed quire is not the manual"
runs_book "$E2E_TMP/notes" "installed"

# --- make install to a prefix with quotes and a blank in it ------------------
# (-o build: the tree is built already; nothing is rebuilt here.)
odd='/opt/dq"uo'"'"'te d'
make -s -C "$QUIRE_SOURCE" -o build install BUILD="$QUIRE_BUILD" \
  PREFIX="$odd" DESTDIR="$E2E_TMP/odd" >"$E2E_TMP/make.log" 2>&1 ||
  e2e_fail "make install PREFIX='$odd': $(tail -3 "$E2E_TMP/make.log")"
"$E2E_TMP/odd$odd/bin/quire-bind" "$text" -o "$E2E_TMP/odd-notes" ||
  e2e_fail "the quire-bind installed under '$odd' cannot bind"

# --- the Debian package --------------------------------------------------------
if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack --config "$QUIRE_BUILD/CPackConfig.cmake" -G DEB -B "$E2E_TMP/pkg" \
    >"$E2E_TMP/cpack.log" 2>&1 || e2e_fail "cpack: $(tail -5 "$E2E_TMP/cpack.log")"
  deb=$(ls "$E2E_TMP"/pkg/quire_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    e2e_fail "no package made"
  else
    [ "$(dpkg-deb -f "$deb" Package)" = quire ] || e2e_fail "package name"
    dpkg-deb -f "$deb" Maintainer | grep -q . || e2e_fail "no maintainer"
    dpkg-deb -f "$deb" Description | grep -q . || e2e_fail "no description"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libtinfo6 libc6; do
      grep -q "$lib" <<<"$depends" || e2e_fail "Depends lacks $lib: $depends"
    done
    grep -q libcups <<<"$depends" && e2e_fail "libcups is a Depends: $depends"
    [ "$(dpkg-deb -f "$deb" Recommends)" = libcups2 ] || e2e_fail "Recommends"
    root=$E2E_TMP/root
    dpkg-deb -x "$deb" "$root" || e2e_fail "dpkg-deb -x"
    [ -x "$root/usr/libexec/quire/quire-viewer" ] || e2e_fail "package: no viewer"
    # What a Debian system expects: gzipped man pages, a copyright file and
    # a changelog, and a description whose text does not repeat its summary.
    for f in man/man1/quire.1.gz man/man1/quire-bind.1.gz doc/quire/copyright \
      doc/quire/changelog.gz bash-completion/completions/quire \
      bash-completion/completions/quire-bind zsh/vendor-completions/_quire; do
      [ -f "$root/usr/share/$f" ] || e2e_fail "package: no $f"
    done
    [ ! -e "$root/usr/share/doc/quire/LICENSE" ] || e2e_fail "package: LICENSE beside copyright"
    grep -q '^License: Expat' "$root/usr/share/doc/quire/copyright" ||
      e2e_fail "package: the copyright file names no licence"
    gzip -t "$root/usr/share/man/man1/quire.1.gz" || e2e_fail "package: the man page is not gzipped"
    [ "$(dpkg-deb -f "$deb" Description | sed -n 2p)" != " $(dpkg-deb -f "$deb" Description | sed -n 1p)" ] ||
      e2e_fail "package: the description repeats its summary"
    "$root/usr/bin/quire-bind" "$text" -o "$E2E_TMP/from-package" ||
      e2e_fail "the package's quire-bind cannot bind"
    runs_book "$E2E_TMP/from-package" "package"

    # Built with the distribution's hardening, as Debian's checkers see it.
    for exe in usr/bin/quire-bind usr/bin/quire usr/libexec/quire/quire-viewer; do
      problems=$(hardening_problems "$root/$exe")
      [ -z "$problems" ] || e2e_fail "package: $exe is not hardened: $problems"
    done
    if command -v lintian >/dev/null; then
      lintian --pedantic -I --tag-display-limit 0 "$deb" >"$E2E_TMP/lintian" 2>&1
      # Only tags count (lintian also remarks on running as root).
      grep -E '^[EWIPX]: ' "$E2E_TMP/lintian" >"$E2E_TMP/tags"
      [ ! -s "$E2E_TMP/tags" ] || e2e_fail "package: lintian --pedantic: $(cat "$E2E_TMP/tags")"
    else
      echo "install_test: lintian missing, the package is not checked with it"
    fi
  fi
else
  echo "install_test: dpkg-dev missing, the package is not tried (scripts/install-deps test)"
fi

e2e_finish
