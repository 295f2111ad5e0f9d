#!/usr/bin/env bash
# Installs a build into a temporary folder under the prefix /usr, as the Debian package
# does, and checks what a desktop finds there: the program (the command, free of Qt, and the
# window program in the package's private folder), its desktop entry and metainfo (with the
# desktop's own validators), the icons, the manual page, the simulated Macs, and launch at
# login pointing at the installed program.
# Usage: install-test.sh BUILD_FOLDER VERSION
set -uo pipefail

build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
contains() { # FILE TEXT: the file has the exact line TEXT
  grep -qxF -- "$2" "$1" || fail "$1 has no line '$2'"
}

if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1; then
  cat "$stage/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
usr=$stage/usr
program=$usr/bin/doravik-check
export LANGUAGE='' LC_ALL='' LC_MESSAGES='' LANG=en_US.UTF-8
export XDG_CONFIG_HOME=$stage/config HOME=$stage/home
mkdir -p "$HOME"

# The program.
[[ -x $program ]] || fail "$program is not an executable"
[[ "$("$program" --version)" == "Doravik Check $version" ]] ||
  fail "--version does not print Doravik Check $version"
[[ "$("$program" --print-place)" == applications ]] ||
  fail "an installed program is not in its install place"
# The command links no library of Qt; the window program, which it starts for the
# application and the pictures, lives in the package's private folder.
window=$usr/lib/doravik-check/doravik-check-window
[[ -x $window ]] || fail "$window is not an executable"
if readelf -d "$program" | grep -q 'NEEDED.*libQt'; then
  fail "$program links Qt: $(readelf -d "$program" | grep -o 'libQt[^]]*' | tr '\n' ' ')"
fi
readelf -d "$window" | grep -q 'NEEDED.*libQt6Widgets' || fail "$window does not link Qt Widgets"
"$program" --snapshot-pulse "$stage/pulse.png" || fail "--snapshot-pulse through $program"
[[ "$(head -c 4 "$stage/pulse.png" | od -An -c | tr -d ' ')" == "211PNG" ]] ||
  fail "--snapshot-pulse through $program wrote no PNG"

# The desktop entry: valid, opens doravikcheck: links, has the guide action.
desktop=$usr/share/applications/com.doravik.check.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
contains "$desktop" "Exec=doravik-check %u"
contains "$desktop" "MimeType=x-scheme-handler/doravikcheck;"
contains "$desktop" "Icon=com.doravik.check"
contains "$desktop" "Exec=doravik-check doravikcheck://guide"

# The metainfo: valid, this version, launched by that desktop entry.
metainfo=$usr/share/metainfo/com.doravik.check.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$stage/appstream.log" 2>&1 ||
  { cat "$stage/appstream.log" >&2; fail "appstreamcli validate $metainfo"; }
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -qF '<launchable type="desktop-id">com.doravik.check.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"

# The icons: the SVG renders, each PNG has its size.
icons=$usr/share/icons/hicolor
rsvg-convert -w 64 -h 64 "$icons/scalable/apps/com.doravik.check.svg" >/dev/null ||
  fail "the SVG icon does not render"
for size in 16 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/com.doravik.check.png
  # Width and height are the big-endian words after the PNG signature and IHDR's header.
  read -r -a words < <(od -An -tu1 -j16 -N8 "$png" 2>/dev/null)
  if ((${#words[@]} != 8)); then
    fail "$png is missing"
    continue
  fi
  width=$(((words[2] << 8) | words[3]))
  height=$(((words[6] << 8) | words[7]))
  ((width == size && height == size)) || fail "$png is ${width}x${height}"
done

# The manual page: renders without warnings and names every flag and variable.
page=$usr/share/man/man1/doravik-check.1
if warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1) && [[ -z $warnings ]]; then
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
  for word in $("$program" --help | grep -oE -- '--[a-z-]+' | sort -u) \
    QUELLIN_SYSTEM_ROOT QUELLIN_DEBUG LANGUAGE LC_ALL LC_MESSAGES LANG XDG_CONFIG_HOME \
    XDG_RUNTIME_DIR TERMINAL com.doravik.check.plist autostart/com.doravik.check.desktop \
    doravikcheck://guide /usr/lib/doravik-check/doravik-check-window; do
    grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention $word"
  done
else
  fail "the manual page has warnings: $warnings"
fi

# The simulated Macs, tools still executable, give a whole report.
example=$usr/share/doravik-check/examples/mac-mini-ready
[[ -x $example/usr/bin/pmset ]] || fail "$example/usr/bin/pmset is not executable"
menu=$(QUELLIN_SYSTEM_ROOT=$example "$program" --print-menu)
grep -qE '^\[(ok|warn|fail)\] ' <<<"$menu" || fail "no verdict from the installed example: $menu"
grep -qxF -- "-- Can you get back in after a restart? --" <<<"$menu" ||
  fail "no restart group from the installed example: $menu"

# Launch at login starts the installed program and is gone when switched off.
entry=$XDG_CONFIG_HOME/autostart/com.doravik.check.desktop
[[ "$("$program" --login-item on)" == "login item: enabled" ]] || fail "--login-item on"
contains "$entry" "Exec=\"$program\""
contains "$entry" "TryExec=$program"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
[[ "$("$program" --login-item off)" == "login item: not registered" ]] || fail "--login-item off"
[[ ! -e $entry ]] || fail "$entry is still there after --login-item off"

if ((failures > 0)); then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "installed tree checked"
