#!/usr/bin/env bash
# CI for the Debian package: builds it (make package), runs lintian (any error fails), checks the
# desktop entry and the AppStream metadata, installs it on this machine, runs both programs as a
# new user (temporary HOME): the command line makes its data folder ~/Velmora and a card in it,
# nothing is written under /usr; a reinstall keeps the card and the password; the menu entry
# starts the windowed program, which asks for its data folder; removing the package keeps the data.
# Run as root or with sudo. Leaves the package installed only if a step fails before the removal.
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET=${PRESET:-ci}
# make keeps each preset in a folder of its own: default in build/, the others in build-PRESET/.
if [ "$PRESET" = default ]; then BUILD_DIR=build; else BUILD_DIR=build-$PRESET; fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package-ci: $*" >&2
  exit 1
}

make package PRESET="$PRESET"
debs=("$BUILD_DIR"/velmora_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package in $BUILD_DIR, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb, $(stat -c %s "$deb") bytes"
dpkg-deb --info "$deb"

echo "=== lintian"
lintian --fail-on error --info "$deb"

echo "=== desktop entry and metadata"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/velmora.desktop"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml

echo "=== install"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "./$deb"
version=$(velmora-cli --version)
echo "$version"
expected="velmora-cli $(dpkg-deb -f "$deb" Version)"
[ "$version" = "$expected" ] || fail "velmora-cli --version says \"$version\", the package is \"$expected\""
[ "$(velmora --version)" = "velmora $(dpkg-deb -f "$deb" Version)" ] || fail "velmora --version"

echo "=== a new user's data folder, through the command line"
home="$work/home"
mkdir -p "$home"
printf 'Codice;Descrizione;Qta\nCI-1;Articolo di prova del pacchetto;3\n' > "$work/articoli.csv"
marker="$work/marker"
touch "$marker"
as_user() { env -u XDG_CONFIG_HOME HOME="$home" "$@"; }
as_user velmora-cli importa "$work/articoli.csv"
data="$home/Velmora"
[ -f "$data/Schedario_Articoli.edb" ] || fail "no archive in $data"
[ -f "$data/unins000.dll" ] || fail "no password file in $data"
[ "$(as_user velmora-cli trova --scansione "Articolo di prova del pacchetto")" = "1" ] || fail "the card is not in $data"
# A drawing command runs in velmora-cli-draw, which the package keeps under /usr/lib/velmora.
as_user velmora-cli qr "CI-1" --matrix >"$work/matrix.txt" || fail "velmora-cli qr (velmora-cli-draw) failed"
[ -s "$work/matrix.txt" ] || fail "velmora-cli qr printed nothing"
written=$(find /usr/bin /usr/share/doc/velmora -newer "$marker" -print)
[ -z "$written" ] || fail "written under /usr: $written"
strays=$(find /usr \( -name Schedario_Articoli.edb -o -name unins000.dll -o -name Velmora.ini \
  -o -name Cartelle_Associate -o -name CodiceQR.bmp \) -print)
[ -z "$strays" ] || fail "data files under /usr: $strays"

echo "=== a reinstall keeps the data and the password"
before=$(sha256sum "$data/Schedario_Articoli.edb" "$data/unins000.dll")
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "./$deb"
[ "$(sha256sum "$data/Schedario_Articoli.edb" "$data/unins000.dll")" = "$before" ] || fail "the reinstall changed the data"

echo "=== the menu entry starts the program, which asks for its data folder"
gui_home="$work/gui-home"
mkdir -p "$gui_home"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -euo pipefail
  env -u XDG_CONFIG_HOME HOME="$1" dex -w /usr/share/applications/velmora.desktop &
  launcher=$!
  # The window appears within 20 seconds, or the check fails.
  for _ in $(seq 200); do
    if xwininfo -root -tree | grep -q "Cartella dei dati"; then
      import -window root "$2"
      pkill -P "$launcher" || true
      exit 0
    fi
    sleep 0.1
  done
  pkill -P "$launcher" || true
  echo "package-ci: no \"Cartella dei dati\" window" >&2
  exit 1
' _ "$gui_home" "$BUILD_DIR/first-start.png"
echo "first start: $BUILD_DIR/first-start.png"
[ ! -e "$gui_home/Velmora" ] || fail "the first start made a data folder before the user chose"

echo "=== removal keeps the data"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y -qq velmora
[ ! -e /usr/bin/velmora ] || fail "/usr/bin/velmora is still there"
[ "$(sha256sum "$data/Schedario_Articoli.edb" "$data/unins000.dll")" = "$before" ] || fail "the removal changed the data"
echo "package-ci: all checks passed"
