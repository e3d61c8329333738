#!/bin/sh
# wineprefix.sh make|end PREFIX WINE64 WINESERVER
#
# The private Wine prefix the Wine tests share, made once per test run by
# the ctest fixture wine_prefix_make and ended by wine_prefix_end: no
# display, no debug output, no Mono or Gecko (nothing here needs .NET or a
# browser, and Wine would otherwise offer to download them). One wineserver
# serves the whole run, so that each program starts without starting a
# server of its own; `end` stops it and everything Wine started beside it.
set -eu
action=$1
prefix=$2
wine=$3
server=$4

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
make)
  # A server left by an interrupted run would serve the old prefix.
  [ -d "$prefix" ] && "$server" -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # The server and the services Wine starts outlive this script: none of
  # them may hold ctest's output open, or ctest would wait for them.
  "$server" -p </dev/null >/dev/null 2>&1
  "$wine" wineboot --init </dev/null >/dev/null 2>&1
  [ -d "$prefix/drive_c/windows" ] || {
    echo "wineboot did not make $prefix" >&2
    exit 1
  }
  # COM ports are the tests' own: none of Wine's defaults (com1 -> /dev/ttyS0).
  rm -f "$prefix"/dosdevices/com*
  echo "Wine prefix $prefix: $("$wine" --version 2>/dev/null)"
  ;;
end)
  "$server" -k >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: wineprefix.sh make|end PREFIX WINE64 WINESERVER" >&2
  exit 2
  ;;
esac
