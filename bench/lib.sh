# Shared by the bench scripts: where things live and which Wine runs the Windows programs.
# shellcheck shell=bash

export LUMENVIK_REPO=${LUMENVIK_REPO:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# CI may run without HOME; the account's home directory is the same place.
: "${HOME:=$(getent passwd "$(id -u)" | cut -d: -f6)}"
export HOME
LUMENVIK_CACHE=${LUMENVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumenvik}
# The Debian 13 folder that carries Wine 10 when the host's Wine is older than 9.
LUMENVIK_WINE_ROOT=${LUMENVIK_WINE_ROOT:-$LUMENVIK_CACHE/trixie}
LUMENVIK_WINE_ROOT_STAMP="$LUMENVIK_WINE_ROOT/.lumenvik-ready"

bench_say() { printf 'bench: %s\n' "$*" >&2; }
bench_die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# Major version of the host's own Wine, 0 when there is none.
host_wine_major() {
  local v
  command -v wine >/dev/null 2>&1 || { echo 0; return; }
  v=$(wine --version 2>/dev/null | sed -n 's/^wine-\([0-9]*\).*/\1/p')
  echo "${v:-0}"
}

# True when Windows programs run in the Debian 13 folder rather than on the host.
use_wine_root() {
  [ "${LUMENVIK_HOST_WINE:-}" = 1 ] && return 1
  [ "$(host_wine_major)" -lt 9 ]
}

# Fills the array WINE_RUN with the command prefix that runs a Wine tool ("wine", "wineserver", ...).
# Inside the folder the host's /tmp (X socket, wineserver socket), /dev, the repository and the
# prefix are bound at their own paths, so every path means the same on both sides.
wine_prefix_dir() { echo "${WINEPREFIX:-$LUMENVIK_REPO/build/wineprefix}"; }

wine_env_defaults() {
  export WINEPREFIX
  WINEPREFIX=$(wine_prefix_dir)
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
  export WINEARCH=win64
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=/tmp/lumenvik-runtime-$(id -u)
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  fi
}

wine_run_prefix() {
  WINE_RUN=()
  if use_wine_root; then
    [ -f "$LUMENVIK_WINE_ROOT_STAMP" ] ||
      bench_die "Wine 10 folder missing at $LUMENVIK_WINE_ROOT: run bench/setup first (make test does)"
    local cwd=$PWD binds=()
    binds+=(--bind "$LUMENVIK_REPO" "$LUMENVIK_REPO")
    case "$WINEPREFIX" in "$LUMENVIK_REPO"/*) ;; *)
      mkdir -p "$WINEPREFIX"; binds+=(--bind "$WINEPREFIX" "$WINEPREFIX") ;; esac
    for extra in ${LUMENVIK_EXTRA_BINDS:-}; do binds+=(--bind "$extra" "$extra"); done
    case "$cwd" in "$LUMENVIK_REPO"|"$LUMENVIK_REPO"/*|/tmp|/tmp/*) ;; *) cwd=/ ;; esac
    WINE_RUN=(bwrap --die-with-parent --bind "$LUMENVIK_WINE_ROOT" / --dev-bind /dev /dev --proc /proc
      --ro-bind /sys /sys --bind /tmp /tmp "${binds[@]}" --chdir "$cwd"
      --setenv HOME "$WINEPREFIX/.." --)
  fi
}
