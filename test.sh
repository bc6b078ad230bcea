#!/usr/bin/env bash
# The same set-up as run.sh plus the test tools, then every test (ctest), twice: on the
# Release build with warnings as errors, and on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, which turns memory faults that pass silently into failures.
source "$(dirname "$0")/tools/setup.sh"
zorbatin_install_missing "${ZORBATIN_RUN_PACKAGES[@]}" \
    cups cups-bsd printer-driver-cups-pdf poppler-utils libbenchmark-dev sqlite3 xvfb xauth \
    xdotool x11-utils desktop-file-utils appstream libxml2-utils
zorbatin_build -DZORBATIN_TESTS=ON -DZORBATIN_BENCH=ON -DZORBATIN_WERROR=ON
ZORBATIN_BUILD="$ZORBATIN_BUILD-asan" zorbatin_build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORBATIN_TESTS=ON -DZORBATIN_BENCH=OFF -DZORBATIN_SANITIZE=ON

# The end-to-end printing tests need a print server with a PDF printer; this starts a private
# one for the run and exports CUPS_SERVER for the tests.
if [ -f "$ZORBATIN_ROOT/tests/printing/cups-env.sh" ]; then
    source "$ZORBATIN_ROOT/tests/printing/cups-env.sh"
fi

export QT_QPA_PLATFORM=offscreen
for build in "$ZORBATIN_BUILD" "$ZORBATIN_BUILD-asan"; do
    echo "== ctest in $build"
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
done
