#!/usr/bin/env bash
# Lays out the program folder beside the executable: the files the program expects there.
# Files the user already has (the archive, the password file) are never overwritten.
set -euo pipefail
folder="$1"
mkdir -p "$folder"
# The password file of a new installation, holding the configured initial password; an
# existing one keeps the password the user chose.
"$folder/velmora-cli" password-iniziale "$folder/unins000.dll"
# Guida.pdf is written into the folder by the build; make sure it is there.
[ -f "$folder/Guida.pdf" ] || "$folder/velmora-cli" guida --pdf "$folder/Guida.pdf"
