# A private print server for one test run, sourced by test.sh.
#
# Starts a cupsd of its own (configuration, state, spool and logs in a temporary folder,
# listening only on a unix socket there), adds a cups-pdf queue whose PDF files land in that
# folder, and exports for the tests:
#   CUPS_SERVER              the socket; every CUPS client of the run (Qt included) uses it
#   ZORBATIN_CUPS_PRINTER    the name of the PDF queue
#   ZORBATIN_CUPS_PDF_OUT    the folder the queue writes its PDF files into
#   ZORBATIN_CUPS_PAGE_LOG   the server's page log (one line per finished job, with its title)
# When the server cannot be started the run goes on without it and ZORBATIN_CUPS_SKIP holds
# the reason, which the end-to-end printing test reports as its skip message. The server is
# stopped and every file of it removed when the sourcing shell exits.
#
# cups-pdf reads the configuration of a queue only from /etc/cups/cups-pdf-<name>.conf, so a
# file with a name of this run's own is put there for the lifetime of the server.

zorbatin_cups_log() {
    echo "cups-env: $*" >&2
}

zorbatin_cups_stop() {
    if [ -n "${ZORBATIN_CUPS_PID:-}" ]; then
        kill "$ZORBATIN_CUPS_PID" 2>/dev/null || true
        # cupsd finishes its jobs' processes on SIGTERM; give it a moment before the files go.
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$ZORBATIN_CUPS_PID" 2>/dev/null || break
            sleep 0.2
        done
        kill -9 "$ZORBATIN_CUPS_PID" 2>/dev/null || true
        ZORBATIN_CUPS_PID=
    fi
    if [ -n "${ZORBATIN_CUPS_PDF_CONF:-}" ]; then
        rm -f "$ZORBATIN_CUPS_PDF_CONF"
        ZORBATIN_CUPS_PDF_CONF=
    fi
    if [ -n "${ZORBATIN_CUPS_DIR:-}" ] && [ -d "$ZORBATIN_CUPS_DIR" ]; then
        rm -rf "$ZORBATIN_CUPS_DIR"
        ZORBATIN_CUPS_DIR=
    fi
}

zorbatin_cups_start() {
    local cupsd=/usr/sbin/cupsd
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if [ "$(id -u)" -ne 0 ]; then
        ZORBATIN_CUPS_SKIP="a private cupsd with the cups-pdf backend needs root (the backend runs only as root)"
        return 1
    fi
    if [ ! -x "$cupsd" ] || ! command -v lpadmin >/dev/null; then
        ZORBATIN_CUPS_SKIP="cupsd or lpadmin is not installed (packages cups, cups-bsd)"
        return 1
    fi
    if [ ! -f "$ppd" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
        ZORBATIN_CUPS_SKIP="the cups-pdf printer driver is not installed (package printer-driver-cups-pdf)"
        return 1
    fi
    if [ ! -w /etc/cups ]; then
        ZORBATIN_CUPS_SKIP="/etc/cups is not writable, so the cups-pdf queue cannot be configured"
        return 1
    fi

    ZORBATIN_CUPS_DIR="$(mktemp -d "${TMPDIR:-/tmp}/zorbatin-cups.XXXXXX")" || {
        ZORBATIN_CUPS_SKIP="no temporary folder for the print server"
        return 1
    }
    local d="$ZORBATIN_CUPS_DIR"
    mkdir -p "$d/conf/ppd" "$d/state" "$d/cache" "$d/spool/tmp" "$d/log" "$d/run" \
        "$d/out" "$d/pdfspool" "$d/gstmp"
    # Filters run as lp: they must reach the spool, its temporary folder and the PPD.
    chmod 755 "$d" "$d/conf" "$d/out" "$d/pdfspool"
    chown root:lp "$d/spool" "$d/spool/tmp"
    chmod 0710 "$d/spool"
    chmod 1770 "$d/spool/tmp"
    chmod 1777 "$d/gstmp"

    cat >"$d/conf/cups-files.conf" <<EOF
ServerRoot $d/conf
StateDir $d/state
CacheDir $d/cache
RequestRoot $d/spool
TempDir $d/spool/tmp
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
SystemGroup root
User lp
Group lp
EOF
    cat >"$d/conf/cupsd.conf" <<EOF
Listen $d/run/cups.sock
LogLevel info
PageLogFormat %p %j %{job-name}
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

    "$cupsd" -f -c "$d/conf/cupsd.conf" -s "$d/conf/cups-files.conf" \
        >"$d/log/cupsd.out" 2>&1 &
    ZORBATIN_CUPS_PID=$!
    export CUPS_SERVER="$d/run/cups.sock"

    local up=
    for _ in $(seq 1 50); do
        # lpstat -r succeeds whether or not the scheduler answers; its text tells.
        if [ -S "$CUPS_SERVER" ] && lpstat -r 2>/dev/null | grep -q "is running"; then
            up=1
            break
        fi
        kill -0 "$ZORBATIN_CUPS_PID" 2>/dev/null || break
        sleep 0.2
    done
    if [ -z "$up" ]; then
        ZORBATIN_CUPS_SKIP="the private cupsd did not start: $(tail -n 3 "$d/log/cupsd.out" "$d/log/error_log" 2>/dev/null | tr '\n' ' ')"
        return 1
    fi

    ZORBATIN_CUPS_PRINTER="zorbatin-pdf-$$"
    ZORBATIN_CUPS_PDF_CONF="/etc/cups/cups-pdf-$ZORBATIN_CUPS_PRINTER.conf"
    cat >"$ZORBATIN_CUPS_PDF_CONF" <<EOF
Out $d/out
AnonDirName $d/out
Spool $d/pdfspool
Log $d/log
GSTmp $d/gstmp
Grp lp
EOF
    # The device URI names the queue's configuration file (cups-pdf:/NAME reads cups-pdf-NAME.conf).
    # pdftocairo turns the job into PostScript with its fonts kept, so the letters can be read
    # back from the PDF that comes out; the default renderer leaves only glyph shapes.
    if ! lpadmin -p "$ZORBATIN_CUPS_PRINTER" -E -v "cups-pdf:/$ZORBATIN_CUPS_PRINTER" \
        -P "$ppd" -o pdftops-renderer-default=pdftocairo >"$d/log/lpadmin.out" 2>&1; then
        ZORBATIN_CUPS_SKIP="lpadmin could not add the PDF printer: $(tr '\n' ' ' <"$d/log/lpadmin.out")"
        return 1
    fi
    export ZORBATIN_CUPS_PRINTER
    export ZORBATIN_CUPS_PDF_OUT="$d/out"
    export ZORBATIN_CUPS_PAGE_LOG="$d/log/page_log"
    return 0
}

ZORBATIN_CUPS_PID=
ZORBATIN_CUPS_DIR=
ZORBATIN_CUPS_PDF_CONF=
ZORBATIN_CUPS_SKIP=
trap zorbatin_cups_stop EXIT
# A signal ends the run through the EXIT trap, so the server never outlives it.
trap 'exit 130' INT
trap 'exit 143' TERM
if zorbatin_cups_start; then
    zorbatin_cups_log "private print server on $CUPS_SERVER, PDF printer $ZORBATIN_CUPS_PRINTER"
else
    zorbatin_cups_log "no print server for this run: $ZORBATIN_CUPS_SKIP"
    zorbatin_cups_stop
    unset CUPS_SERVER ZORBATIN_CUPS_PRINTER ZORBATIN_CUPS_PDF_OUT ZORBATIN_CUPS_PAGE_LOG
    export ZORBATIN_CUPS_SKIP
fi
