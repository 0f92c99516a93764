#!/usr/bin/env bash
# The Debian package and the install rules, as a user meets them: the .deb built by CPack from
# a build tree, read back with dpkg-deb, unpacked into a scratch root and run from there.
#   debian_package_test.sh build    BUILD_DIR SCRATCH   makes SCRATCH/korvalto_*.deb
#   debian_package_test.sh metadata SCRATCH VERSION     its control fields and dependencies
#   debian_package_test.sh contents SCRATCH MANUAL_PAGE its files and its manual page
#   debian_package_test.sh documents SCRATCH LICENSE VERSION  its copyright file and changelog
#   debian_package_test.sh lintian  SCRATCH HARDENING   Debian's checker finds no error or
#                                                       warning, and where HARDENING is
#                                                       "hardened", no lack of hardening
#   debian_package_test.sh runs     SCRATCH VERSION     the unpacked program answers
#   debian_package_test.sh install  BUILD_DIR SCRATCH   the install rules honour DESTDIR
#   debian_package_test.sh uninstall BUILD_DIR SOURCE_DIR SCRATCH
#                                   `make uninstall` removes what they placed, and no diary
#   debian_package_test.sh apt-remove SCRATCH README
#                                   the README's `apt remove` removes the package, and no diary
# A package for another CPU is read back with these set:
#   KORVALTO_PACKAGE_ARCHITECTURE  its Debian architecture (else this machine's);
#   KORVALTO_PACKAGE_LIBRARY_ROOTS a folder of Debian packages for it unpacked one a folder
#                                  (scripts/fetch-debian-packages), where the libraries the
#                                  programs need are looked up (else the machine's packages);
#   KORVALTO_PACKAGE_RUN_PREFIX    the emulator that runs its programs here. The command
#                                  cannot start the day's program through the kernel there, so
#                                  the day's program is asked instead.
set -euo pipefail
export LC_ALL=C.UTF-8
architecture=${KORVALTO_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}
library_roots=${KORVALTO_PACKAGE_LIBRARY_ROOTS:-}
read -r -a run_prefix <<<"${KORVALTO_PACKAGE_RUN_PREFIX:-}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The one package that the build step left in SCRATCH.
package_in() {
  local packages=("$1"/korvalto_*.deb)
  [ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "no single korvalto_*.deb in $1"
  echo "${packages[0]}"
}

# SCRATCH/NAME, emptied, with the package unpacked in it.
unpacked() {
  local root="$1/$2"
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$(package_in "$1")" "$root"
  echo "$root"
}

# The Debian packages that hold the shared libraries `binary` is linked against, one a line.
packages_of_needed_libraries() {
  local binary="$1" library path owner root
  if [ -n "$library_roots" ]; then
    while read -r library; do
      owner=
      for root in "$library_roots"/*/; do
        if [ -f "$root/DEBIAN/control" ] && [ -n "$(find "$root" -name "$library" -print -quit)" ]; then
          owner=$(sed -n 's/^Package: //p' "$root/DEBIAN/control")
        fi
      done
      [ -n "$owner" ] || fail "no package in $library_roots holds $library"
      echo "$owner"
    done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') | sort -u
    return
  fi
  while read -r library; do
    # ldd shows a library as "name => path", and the dynamic loader (which a binary with the
    # C++ run-time linked in names for its unwinder) by its path alone.
    path=$(ldd "$binary" | awk -v name="$library" '
      $1 == name { print $3; exit }
      substr($1, length($1) - length(name)) == "/" name { print $1; exit }')
    [ -n "$path" ] || fail "ldd finds no $library"
    # The package database knows a library by the path it was installed to, with or without
    # the merged /usr.
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null ||
      dpkg -S "${path#/usr}" 2>/dev/null) || fail "no package holds $path"
    echo "${owner%%:*}"
  done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') | sort -u
}

# The package names of a dependency field, one a line: versions and alternatives dropped.
names_of() {
  tr ',|' '\n\n' <<<"$1" | sed 's/(.*)//; s/:.*//; s/[[:space:]]//g' | sed '/^$/d' | sort -u
}

field() {
  dpkg-deb -f "$1" "$2"
}

expect_field() {
  local value
  value=$(field "$1" "$2")
  [ "$value" = "$3" ] || fail "$2 is '$value', not '$3'"
}

# Every path under a directory with its type, and every file's checksum, one a line, sorted.
tree_of() {
  (cd "$1" && find . -printf '%y %p\n' && find . -type f -exec sha256sum {} +) | sort
}

# A diary's five files in DIRECTORY, made there.
make_diary() {
  local name
  mkdir -p "$1"
  for name in KORVALTO.CFG KORVALTO.DAT KORVALT2.DAT KORVAYR.DAT KORVALTO.CSV; do
    printf 'the diary'\''s %s\r\n' "$name" >"$1/$name"
  done
}

# The two programs of the package: the command and the day's program it starts.
programs=(usr/bin/korvalto usr/libexec/korvalto/korvalto-day)

case "$1" in
  build)
    build_dir="$2" scratch="$3"
    rm -rf "$scratch"
    mkdir -p "$scratch"
    cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
      { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
    package_in "$scratch"
    ;;

  metadata)
    scratch="$2" version="$3"
    deb=$(package_in "$scratch")
    expect_field "$deb" Package korvalto
    expect_field "$deb" Version "$version"
    expect_field "$deb" Architecture "$architecture"
    expect_field "$deb" Section utils
    expect_field "$deb" Priority optional
    expect_field "$deb" Recommends libasound2
    expect_field "$deb" Suggests cups-client
    [[ "$(field "$deb" Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "no maintainer address"
    [ "$(basename "$deb")" = "korvalto_${version}_${architecture}.deb" ] ||
      fail "the package is named $(basename "$deb")"
    description=$(field "$deb" Description)
    [ "$(head -n 1 <<<"$description")" = "daily weight diary for the terminal" ] ||
      fail "the description's summary is '$(head -n 1 <<<"$description")'"
    [ "$(wc -l <<<"$description")" -ge 3 ] || fail "no long description"
    awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is too long"

    # Depends holds what the programs are really linked against, as dpkg-shlibdeps computed
    # it, each with its least version; the sound library is loaded when a tone plays, not
    # linked.
    root=$(unpacked "$scratch" root-metadata)
    depends=$(field "$deb" Depends)
    expected=$(for binary in "${programs[@]}"; do
      packages_of_needed_libraries "$root/$binary"
    done | sort -u)
    [ -n "$expected" ] || fail "the programs need no shared library"
    [ "$(names_of "$depends")" = "$expected" ] ||
      fail "Depends: $depends; the programs need the libraries of: $(echo $expected)"
    while read -r dependency; do
      [[ "$dependency" =~ ^[a-z0-9.+-]+(\ \(\>=\ [^\)]+\))?$ ]] ||
        fail "'$dependency' is not a package with its least version"
    done < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//')
    # The C library's least version comes from the symbols the binary uses.
    [[ "$depends" =~ (^|,\ )libc6\ \(\>=\ 2\.[0-9]+\) ]] || fail "no computed libc6 version: $depends"
    for binary in "${programs[@]}"; do
      if readelf -d "$root/$binary" | grep -q 'NEEDED.*libasound'; then
        fail "$binary is linked against the sound library"
      fi
    done
    if grep -q libasound <<<"$depends"; then fail "Depends names the sound library: $depends"; fi
    ;;

  contents)
    scratch="$2" manual_page="$3"
    deb=$(package_in "$scratch")
    # The regular files: the command, the day's program, the copyright file, the changelog and
    # the manual page, owned by root, with their modes.
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)
    expected_files="-rwxr-xr-x root/root ./usr/bin/korvalto
-rwxr-xr-x root/root ./usr/libexec/korvalto/korvalto-day
-rw-r--r-- root/root ./usr/share/doc/korvalto/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/korvalto/copyright
-rw-r--r-- root/root ./usr/share/man/man1/korvalto.1.gz"
    [ "$files" = "$expected_files" ] || fail "the package holds: $files"
    root=$(unpacked "$scratch" root-contents)
    zcat "$root/usr/share/man/man1/korvalto.1.gz" | cmp -s - "$manual_page" ||
      fail "the packaged manual page differs from $manual_page"
    # `man korvalto` finds the page and shows it without a warning.
    export MANPATH="$root/usr/share/man" MANWIDTH=80 MAN_DISABLE_SECCOMP=1 MANPAGER=cat
    [ "$(man -w korvalto)" = "$root/usr/share/man/man1/korvalto.1.gz" ] ||
      fail "man finds '$(man -w korvalto 2>&1)'"
    shown=$(man --warnings korvalto 2>"$scratch/man-warnings")
    [ ! -s "$scratch/man-warnings" ] || { cat "$scratch/man-warnings" >&2; fail "man warns"; }
    grep -q '^KORVALTO(1) ' <<<"$shown" || fail "man shows no KORVALTO(1) page"
    grep -q 'korvalto - daily weight diary for the terminal' <<<"$shown" || fail "no NAME line"
    ;;

  documents)
    scratch="$2" license="$3" version="$4"
    deb=$(package_in "$scratch")
    root=$(unpacked "$scratch" root-documents)
    copyright="$root/usr/share/doc/korvalto/copyright"
    # Debian's machine-readable form: the header, every file under the one licence and its
    # holder, and the licence's paragraph, whose text is LICENSE's from its permission on.
    [ "$(head -n 2 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: korvalto" ] || fail "the copyright file starts: $(head -n 2 "$copyright")"
    holder=$(sed -n 's/^Copyright (c) //p' "$license")
    [ "$holder" = "2026 The KORVALTO project" ] || fail "LICENSE names '$holder'"
    [ "$(sed -n '4,6p' "$copyright")" = "Files: *
Copyright: $holder
License: Expat" ] || fail "the files paragraph is: $(sed -n '4,6p' "$copyright")"
    # The third paragraph: "License: Expat", then the text, each line indented by a space and
    # a blank one written " .".
    paragraph=$(awk '/^$/ { paragraph++; next } paragraph == 2' "$copyright")
    [ "$(head -n 1 <<<"$paragraph")" = "License: Expat" ] ||
      fail "no licence paragraph of its own: $(head -n 1 <<<"$paragraph")"
    text=$(tail -n +2 <<<"$paragraph" | sed 's/^ \.$//; s/^ //')
    [ "$text" = "$(sed -n '/^Permission is hereby granted/,$p' "$license")" ] ||
      fail "the licence's text differs from $license"
    grep -q 'MIT License' "$license" || fail "$license is not the MIT licence"
    # The changelog of a native package: compressed, its latest entry this version, signed
    # by the package's maintainer.
    changelog="$root/usr/share/doc/korvalto/changelog.gz"
    gzip -t "$changelog" || fail "the changelog is not gzip"
    entry=$(zcat "$changelog" | head -n 1)
    [[ "$entry" == "korvalto ($version) unstable; urgency="* ]] || fail "the latest entry is '$entry'"
    trailer=$(zcat "$changelog" | grep -m 1 '^ -- ')
    [[ "$trailer" == " -- $(field "$deb" Maintainer)  "* ]] || fail "the entry is signed '$trailer'"
    ;;

  lintian)
    scratch="$2" hardening="$3"
    deb=$(package_in "$scratch")
    # Informational tags may stay, but for the hardening ones where the programs are built
    # with Debian's hardening flags; lintian says on standard error that it runs as root.
    tags=$(lintian --no-tag-display-limit --display-info "$deb" 2>"$scratch/lintian.log") ||
      { cat "$scratch/lintian.log" >&2; fail "lintian failed: $tags"; }
    refused='^[EW]: '
    case "$hardening" in
      hardened) refused+='|^I: [^ ]+ hardening-' ;;
      unhardened) ;;
      *) fail "hardening is '$hardening', not hardened or unhardened" ;;
    esac
    found=$(grep -E "$refused" <<<"$tags" || true)
    [ -z "$found" ] || fail "lintian reports: $found"
    ;;

  runs)
    scratch="$2" version="$3"
    root=$(unpacked "$scratch" root-runs)
    binary="$root/usr/bin/korvalto"
    [ ${#run_prefix[@]} -eq 0 ] || binary="$root/usr/libexec/korvalto/korvalto-day"
    for program in "${programs[@]}"; do
      if readelf -S "$root/$program" | grep -Eq '\.(symtab|debug_info)'; then
        fail "the packaged $program is not stripped"
      fi
    done
    # From an empty directory, with no terminal and no standard input: each answer (which the
    # command leaves to the day's program it finds in the unpacked tree), and nothing created.
    directory="$scratch/run-directory"
    rm -rf "$directory"
    mkdir -p "$directory"
    cd "$directory"
    out=$("${run_prefix[@]}" "$binary" --version </dev/null) || fail "--version exits with $?"
    [ "$out" = "korvalto $version" ] || fail "--version says '$out'"
    out=$("${run_prefix[@]}" "$binary" -V </dev/null) || fail "-V exits with $?"
    [ "$out" = "korvalto $version" ] || fail "-V says '$out'"
    out=$("${run_prefix[@]}" "$binary" --help </dev/null) || fail "--help exits with $?"
    [ "$(head -n 1 <<<"$out")" = "Usage: korvalto [OPTION]" ] || fail "--help says '$out'"
    grep -q -- '--version' <<<"$out" || fail "--help does not name --version"
    status=0
    error=$("${run_prefix[@]}" "$binary" --frobnicate </dev/null 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "a bad option exits with $status"
    [ "$error" = "korvalto: unknown option '--frobnicate'; try 'korvalto --help'" ] ||
      fail "a bad option says '$error'"
    [ -z "$(ls -A "$directory")" ] || fail "a run left files: $(ls -A "$directory")"
    ;;

  install)
    build_dir="$2" scratch="$3"
    stage="$scratch/stage"
    rm -rf "$stage"
    mkdir -p "$scratch"
    DESTDIR="$stage" cmake --install "$build_dir" --prefix /opt/korvalto --strip \
      >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; fail "install failed"; }
    files=$(cd "$stage" && find . -type f -printf '%m %p\n' | sort)
    expected_files="644 ./opt/korvalto/share/doc/korvalto/changelog.gz
644 ./opt/korvalto/share/doc/korvalto/copyright
644 ./opt/korvalto/share/man/man1/korvalto.1.gz
755 ./opt/korvalto/bin/korvalto
755 ./opt/korvalto/libexec/korvalto/korvalto-day"
    [ "$files" = "$expected_files" ] || fail "installed: $files"
    for program in bin/korvalto libexec/korvalto/korvalto-day; do
      if readelf -S "$stage/opt/korvalto/$program" | grep -Eq '\.(symtab|debug_info)'; then
        fail "the installed $program is not stripped"
      fi
    done
    # The command finds the day's program under another prefix too, and starts it rather than
    # a stray korvalto-day beside the command (another package's, an old copy). Under an
    # emulator the command cannot start the day's program through the kernel: the day's program
    # is asked itself.
    printf '#!/bin/sh\necho "a stray korvalto-day"\n' >"$stage/opt/korvalto/bin/korvalto-day"
    chmod 755 "$stage/opt/korvalto/bin/korvalto-day"
    installed="$stage/opt/korvalto/bin/korvalto"
    [ ${#run_prefix[@]} -eq 0 ] || installed="$stage/opt/korvalto/libexec/korvalto/korvalto-day"
    out=$("${run_prefix[@]}" "$installed" --version </dev/null) || fail "--version exits with $?"
    [[ "$out" == "korvalto "* ]] || fail "the installed command says '$out'"
    ;;

  uninstall)
    build_dir="$2" source_dir="$3" scratch="$4"
    stage="$scratch/stage"
    mkdir -p "$scratch"
    # Each case: the prefix; the directories of other programs there before the install; and
    # the directories that the install made and that stay, empty, since they are shared.
    cases=(
      "/home/jane/.local||bin libexec share/man share/man/man1 share/doc"
      "/usr/local|bin libexec share/man/man1 share/doc|"
    )
    for case in "${cases[@]}"; do
      IFS='|' read -r prefix there_before made_and_kept <<<"$case"
      rm -rf "$stage"
      for directory in $there_before; do mkdir -p "$stage$prefix/$directory"; done
      make_diary "$stage/home/jane/.local/share/korvalto"
      before=$(tree_of "$stage")

      DESTDIR="$stage" cmake --install "$build_dir" --prefix "$prefix" \
        >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log" >&2; fail "install failed"; }
      installed=$(find "$stage$prefix" -type f ! -path "$stage/home/jane/.local/share/korvalto/*" |
        wc -l)
      [ "$installed" -eq 5 ] || fail "the install placed $installed files under $prefix"

      # As a user types it in the source tree; a make of the test command passes nothing down.
      uninstall() {
        env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_dir" --no-print-directory \
          uninstall DESTDIR="$stage" PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 ||
          { cat "$scratch/uninstall.log" >&2; fail "make uninstall failed for $prefix"; }
      }
      uninstall
      expected=$( (echo "$before"
        for directory in $made_and_kept; do echo "d .$prefix/$directory"; done) | sort)
      after=$(tree_of "$stage")
      [ "$after" = "$expected" ] ||
        fail "make uninstall from $prefix left: $(diff <(echo "$expected") <(echo "$after"))"
      # Each of the five files and the two directories of korvalto's own.
      [ "$(grep -c '^removed ' "$scratch/uninstall.log")" -eq 7 ] ||
        fail "make uninstall from $prefix says: $(cat "$scratch/uninstall.log")"

      # Again, with nothing installed: it says so, and changes nothing.
      uninstall
      [ "$(cat "$scratch/uninstall.log")" = "nothing of korvalto is installed in $stage$prefix" ] ||
        fail "make uninstall with nothing installed says: $(cat "$scratch/uninstall.log")"
      [ "$(tree_of "$stage")" = "$after" ] || fail "a second make uninstall changed the stage"
    done
    ;;

  apt-remove)
    scratch="$2" readme="$3"
    [ "$(id -u)" -eq 0 ] || { echo "skipped: dpkg installs a package as root only"; exit 77; }
    deb=$(package_in "$scratch")
    # The README's command, without the sudo in front: the tests run as root.
    remove=$(sed -n 's/^    sudo \(apt remove korvalto\)$/\1/p' "$readme")
    [ "$remove" = "apt remove korvalto" ] || fail "the README gives no 'sudo apt remove korvalto'"
    # apt and dpkg work on a root of their own, with no path outside it: a package database
    # that starts as a copy of this machine's, so that the package's dependencies stand
    # installed, and no package source.
    root="$scratch/apt-root"
    rm -rf "$root"
    mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers} "$root"/var/lib/apt/lists/partial \
      "$root"/var/cache/apt/archives/partial "$root"/var/log/apt "$root"/etc/apt/apt.conf.d \
      "$root"/etc/apt/sources.list.d "$root"/etc/apt/preferences.d "$root"/etc/apt/trusted.gpg.d
    cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
    touch "$root/var/lib/dpkg/available" "$root/etc/apt/sources.list"
    cat >"$root/apt.conf" <<CONFIG
Dir::State "$root/var/lib/apt";
Dir::State::status "$root/var/lib/dpkg/status";
Dir::Cache "$root/var/cache/apt";
Dir::Log "$root/var/log/apt";
Dir::Etc "$root/etc/apt";
DPkg::Options { "--root=$root"; "--admindir=$root/var/lib/dpkg"; "--log=$root/var/log/dpkg.log"; };
APT::Get::Assume-Yes "true";
CONFIG
    export APT_CONFIG="$root/apt.conf"
    make_diary "$root/home/jane/.local/share/korvalto"
    before=$(tree_of "$root/home")

    apt install "$deb" >"$scratch/apt-install.log" 2>&1 ||
      { cat "$scratch/apt-install.log" >&2; fail "apt install failed"; }
    for program in "${programs[@]}"; do
      [ -x "$root/$program" ] || fail "apt install placed no $program"
    done
    $remove >"$scratch/apt-remove.log" 2>&1 ||
      { cat "$scratch/apt-remove.log" >&2; fail "$remove failed"; }
    left=$(find "$root/usr" -type f 2>/dev/null || true)
    [ -z "$left" ] || fail "$remove left: $left"
    status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' korvalto 2>/dev/null ||
      true)
    [ -z "$status" ] || [[ "$status" == *not-installed ]] || [[ "$status" == *config-files ]] ||
      fail "after $remove the package stands '$status'"
    [ "$(tree_of "$root/home")" = "$before" ] || fail "$remove changed the diary"
    ;;

  *)
    fail "unknown step $1"
    ;;
esac
