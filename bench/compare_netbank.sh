#!/usr/bin/env bash
# The netbank's batch file (pain.001.001.03) of 100,000 transfers: zorbatin-cli export-xml
# against the npm package "sepa" building the same transfers (the same payment blocks, names,
# accounts, amounts, remittances and IDs): the size of the two files, the time xmllint takes to
# check each against the schema, and the time each takes to write its file (ours: the whole
# zorbatin-cli run, loading the table included; theirs: the whole node run, reading the
# transfers included). Runs interleaved, RUNS times each (at least 5), medians compared.
#
#   bench/compare_netbank.sh BUILD_DIR
#
# Builds nothing: it uses BUILD_DIR/Zorbatin/zorbatin-cli, so build it first, in Release. The
# orders are made here (valid accounts, so that every one goes into the file) and imported
# with zorbatin-cli. "sepa" is installed with npm into a temporary folder, never kept. ROWS
# overrides the number of transfers. Goals: size and validation <= 1.0, writing <= 0.5.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR}
cli=$build/Zorbatin/zorbatin-cli
here=$(cd "$(dirname "$0")" && pwd)
schema=${SCHEMA:-$here/../tests/exchange/data/pain.001.001.03.xsd}
source "$here/common.sh"
need_built zorbatin-cli "$cli"
[ -f "$schema" ] || { echo "missing the schema $schema" >&2; exit 2; }
for tool in node npm xmllint iconv; do
    need_command "$tool" "the peer needs it"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=${ROWS:-100000}
runs=${RUNS:-7}
((runs >= 5)) || runs=5

(cd "$work" && npm install --silent --no-audit --no-fund --no-save sepa@3 > /dev/null 2>&1) || {
    echo "npm could not install the sepa package (the peer)" >&2
    exit 2
}

# Transfer lines as the import reads them: 6 payers, many beneficiaries, 10 value dates, every
# account with valid check digits, Hungarian letters in the names and remittances.
awk -v rows="$rows" '
function digits(n,    s, k) { s = ""; for (k = 0; k < n; k++) s = s int(rand() * 10); return s }
# A group of the account number with its last digit set so that the 9-7-3-1 sum ends in 0.
function group(d,    k, sum, w) {
    split("9 7 3 1", w, " ")
    sum = 0
    for (k = 1; k <= length(d); k++) sum += substr(d, k, 1) * w[(k - 1) % 4 + 1]
    return d ((10 - sum % 10) % 10)
}
function account(long) { return group(digits(7)) group(digits(long ? 15 : 7)) }
BEGIN {
    srand(20260715)
    split("Kovács és Társa Kft.|Nagy Építőipari Zrt.|Szabó János e.v.|Tóth Ügyvédi Iroda|Horváth Bt.|Kiss Pál", payer, "|")
    split("Magyar Telekom Nyrt.|ELMŰ Nyrt.|Fővárosi Vízművek Zrt.|NAV|Önkormányzat Budaörs|Molnár Fűtéstechnika Bt.|Varga Műszaki Kft.|Gyűrű & Társa Kft.", payee, "|")
    split("OTP Bank Nyrt.|K&H Bank Zrt.|Erste Bank Hungary|CIB Bank Zrt.|Takarékbank Zrt.", bank, "|")
    for (p = 1; p <= 6; p++) payerAccount[p] = account(p % 2)
    for (i = 1; i <= rows; i++) {
        p = 1 + int(rand() * 6)
        q = 1 + int(rand() * 8)
        day = sprintf("2030.%02d.%02d", 1 + int(rand() * 2), 1 + int(rand() * 5))
        printf "\"2026.07.15\"\t\"%s\"\t\"%s\"\t\"%s\"\t\"%s %d\"\t\"%s\"\t\"%d\"\t\"%s\"\t\"%d\"\t\"FALSE\"\t\"Számla %d/%d\"\t\"%s\"\t\"\"\t\"\"\t\"\"\t\r\n",
            bank[1 + int(rand() * 5)], payer[p], payerAccount[p], payee[q], i, account(rand() < 0.5),
            1000 + int(rand() * 900000), day, i % 100000, 2026, int(rand() * 9999),
            rand() < 0.3 ? "őszi díj" : ""
    }
}' | iconv -f UTF-8 -t CP1250 > "$work/transfers.txt"
"$cli" create orders "$work/MEGBIZAS.DB"
"$cli" import orders "$work/MEGBIZAS.DB" "$work/transfers.txt" > /dev/null

ours() { "$cli" export-xml "$work/MEGBIZAS.DB" "$work/ours.xml" --all 2> /dev/null; }
ours
[ "$(grep -o '<CdtTrfTxInf>' "$work/ours.xml" | wc -l)" = "$rows" ] || {
    echo "our file does not hold $rows transfers" >&2
    exit 1
}

# The transfers of our file, as the peer's input.
cat > "$work/read.js" <<'JS'
const fs = require('fs');
const xml = fs.readFileSync(process.argv[2], 'utf8');
const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'").replace(/&amp;/g, '&');
const one = (text, re) => { const m = text.match(re); return m ? unescape(m[1]) : ''; };
const grpHdr = one(xml, /<GrpHdr>(.*?)<\/GrpHdr>/s);
const data = {
    msgId: one(grpHdr, /<MsgId>(.*?)<\/MsgId>/), initiator: one(grpHdr, /<Nm>(.*?)<\/Nm>/),
    created: one(grpHdr, /<CreDtTm>(.*?)<\/CreDtTm>/), blocks: [],
};
for (const [, block] of xml.matchAll(/<PmtInf>(.*?)<\/PmtInf>/gs)) {
    const head = block.slice(0, block.indexOf('<CdtTrfTxInf>'));
    const b = {
        date: one(head, /<ReqdExctnDt>(.*?)<\/ReqdExctnDt>/), name: one(head, /<Nm>(.*?)<\/Nm>/),
        iban: one(head, /<IBAN>(.*?)<\/IBAN>/), txs: [],
    };
    for (const [, tx] of block.matchAll(/<CdtTrfTxInf>(.*?)<\/CdtTrfTxInf>/gs)) {
        b.txs.push({
            e2e: one(tx, /<EndToEndId>(.*?)<\/EndToEndId>/),
            amount: Number(one(tx, /<InstdAmt[^>]*>(.*?)<\/InstdAmt>/)),
            name: one(tx, /<Nm>(.*?)<\/Nm>/), iban: one(tx, /<IBAN>(.*?)<\/IBAN>/),
            rmt: one(tx, /<Ustrd>(.*?)<\/Ustrd>/),
        });
    }
    data.blocks.push(b);
}
fs.writeFileSync(process.argv[3], JSON.stringify(data));
JS
# The peer: the same transfers built with sepa and written to a file.
cat > "$work/build.js" <<'JS'
const fs = require('fs');
const SEPA = require('sepa');
const data = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const doc = new SEPA.Document('pain.001.001.03');
doc.grpHdr.id = data.msgId;
doc.grpHdr.created = new Date(data.created);
doc.grpHdr.initiatorName = data.initiator;
for (const b of data.blocks) {
    const info = doc.createPaymentInfo();
    info.requestedExecutionDate = new Date(b.date + 'T12:00:00');
    info.debtorIBAN = b.iban;
    info.debtorName = b.name;
    doc.addPaymentInfo(info);
    for (const t of b.txs) {
        // Its InstrId, which sepa always writes, is numbered by sepa under the block's ID.
        const tx = info.createTransaction();
        tx.end2endId = t.e2e;
        tx.creditorName = t.name;
        tx.creditorIBAN = t.iban;
        tx.amount = t.amount;
        tx.currency = 'HUF';
        tx.remittanceInfo = t.rmt;
        info.addTransaction(tx);
    }
}
fs.writeFileSync(process.argv[3], doc.toString());
JS
node "$work/read.js" "$work/ours.xml" "$work/transfers.json"
theirs() { (cd "$work" && node build.js transfers.json theirs.xml); }
theirs
[ "$(grep -o '<CdtTrfTxInf>' "$work/theirs.xml" | wc -l)" = "$rows" ] || {
    echo "the peer's file does not hold $rows transfers" >&2
    exit 1
}
valid() { xmllint --noout --schema "$schema" "$1" 2> /dev/null; }
valid_ours() { valid "$work/ours.xml"; }
valid_theirs() { valid "$work/theirs.xml"; }
valid_ours || { echo "our file does not validate against the schema" >&2; exit 1; }
valid_theirs || echo "note: the peer's file does not validate against the schema" >&2

run_ms() { echo $(($(time_us "$@") / 1000)); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

wa=() wb=() va=() vb=()
for ((i = 0; i < runs; i++)); do
    wa+=("$(run_ms ours)")
    wb+=("$(run_ms theirs)")
    va+=("$(run_ms valid_ours)")
    vb+=("$(run_ms valid_theirs)")
done
mwa=$(printf '%s\n' "${wa[@]}" | median)
mwb=$(printf '%s\n' "${wb[@]}" | median)
mva=$(printf '%s\n' "${va[@]}" | median)
mvb=$(printf '%s\n' "${vb[@]}" | median)
sa=$(stat -c %s "$work/ours.xml")
sb=$(stat -c %s "$work/theirs.xml")
printf '%-48s %10s bytes\n' "our file of $rows transfers" "$sa" "the sepa package's file" "$sb"
printf '%-48s %10s ms (median of %d)\n' "our writing (zorbatin-cli export-xml)" "$mwa" "$runs" \
    "the sepa package's writing (node)" "$mwb" "$runs" \
    "xmllint --schema of our file" "$mva" "$runs" \
    "xmllint --schema of the sepa package's file" "$mvb" "$runs"
echo "RATIO netbank_size_vs_sepa $(ratio "$sa" "$sb") (goal <= 1.0)"
echo "RATIO netbank_validation_vs_sepa $(ratio "$mva" "$mvb") (goal <= 1.0)"
echo "RATIO netbank_writing_vs_sepa $(ratio "$mwa" "$mwb") (goal <= 0.5)"
