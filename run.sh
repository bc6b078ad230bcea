#!/usr/bin/env bash
# Installs what is missing, builds the program folder build/Zorbatin and starts the program.
source "$(dirname "$0")/tools/setup.sh"
zorbatin_install_missing "${ZORBATIN_RUN_PACKAGES[@]}"
zorbatin_build -DZORBATIN_TESTS=OFF -DZORBATIN_BENCH=OFF
exec "$ZORBATIN_BUILD/Zorbatin/zorbatin"
