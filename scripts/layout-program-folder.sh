#!/usr/bin/env bash
# Lays out the program folder beside the executable: the files the program expects there.
# Files the user already has (the archive, the password file) are never overwritten.
set -euo pipefail
folder="$1"
mkdir -p "$folder"
