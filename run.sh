#!/usr/bin/env bash
# Builds Velmora (installing what it needs) and starts the editor on MODEL, or on the sample.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
velmora_install "${VELMORA_PACKAGES[@]}"
velmora_build -DVELMORA_UI=ON
model=${1:-build/bin/sample.aqm}
exec build/bin/velmora "$model"
