#!/usr/bin/env bash
# Builds Velmora (installing what it needs) and starts the editor on MODEL, or on the sample.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
velmora_install "${VELMORA_PACKAGES[@]}"
# Only the programs: the test suite is test.sh's business.
VELMORA_TARGETS="velmora velmora-cli" velmora_build -DVELMORA_UI=ON
model=${1:-build/bin/sample.aqm}
exec build/bin/velmora "$model"
