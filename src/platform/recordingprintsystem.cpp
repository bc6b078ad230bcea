/*
 * Records each print-system call as a Call appended to calls, in order, and reports whether it
 * succeeded. Most overrides build their Call, mark it failed when a precondition is broken (no
 * current printer, no open job, a job already open) and set the error text, then hand it to
 * record(), which can also fail it through a failure set by failOn(). For most calls the state
 * change (current printer, paper, open job) follows only when record() returns true. toJson and
 * toJsonLines turn the log into one JSON object per line.
 */
#include "platform/recordingprintsystem.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A JSON string literal, quotes included.
QByteArray jsonString(const QString& text)
{
    // Wrapping the text in a one-element array lets QJsonDocument do the escaping: "A" becomes
    // ["A"], and mid(1, size - 2) strips the brackets, leaving "A" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Each field starts with a comma, so it can only follow the "op" member; for example field("x",
// 300) gives ,"x":300.
QByteArray field(const char* name, const QByteArray& value)
{
    return QByteArray(",\"") + name + "\":" + value;
}

QByteArray field(const char* name, int value)
{
    return field(name, QByteArray::number(value));
}

} // namespace

QByteArray RecordingPrintSystem::Call::toJson() const
{
    QByteArray json = "{\"op\":";
    switch (op) {
    case Op::SelectPrinter:
        json += "\"select\"" + field("index", number);
        break;
    case Op::Refresh:
        json += "\"refresh\"";
        break;
    case Op::Metrics:
        json += "\"metrics\"";
        break;
    case Op::Paper:
        json += "\"paper\"" + field("code", number);
        break;
    case Op::Begin:
        json += "\"begin\"" + field("title", jsonString(text));
        break;
    case Op::NewPage:
        json += "\"newpage\"";
        break;
    case Op::End:
        json += "\"end\"";
        break;
    case Op::Abort:
        json += "\"abort\"";
        break;
    case Op::Font:
        json += "\"font\"" + field("name", jsonString(text)) + field("size", number);
        break;
    case Op::Text:
        json += "\"text\"" + field("x", x) + field("y", y) + field("text", jsonString(text));
        break;
    case Op::Line:
        json += "\"line\"" + field("x1", x) + field("y1", y) + field("x2", x2) + field("y2", y2);
        break;
    // A painting's width and height are carried in the Call's x2 and y2 slots.
    case Op::Painting:
        json += "\"painting\"" + field("x", x) + field("y", y) + field("width", x2) +
                field("height", y2);
        break;
    }
    // The failed member appears only when it is true, so the object of a successful call has no
    // failed member at all.
    if (failed)
        json += ",\"failed\":true";
    return json + '}';
}

RecordingPrintSystem::RecordingPrintSystem()
{
    printers.append(Printer{QStringLiteral("Recording"), defaultMetrics()});
}

void RecordingPrintSystem::setMetrics(const PrintMetrics& metrics)
{
    for (Printer& p : printers)
        p.metrics = metrics;
}

void RecordingPrintSystem::installPrinter(int at, const Printer& printer)
{
    const bool hadPrinters = !printers.isEmpty();
    printers.insert(at, printer);
    // Inserting at or before the current index pushes the current printer one place down, so
    // current follows it: with current 1, an insert at 0 makes it 2. When the list was empty,
    // current is left unchanged and names the new printer.
    if (hadPrinters && current >= at)
        ++current;
}

void RecordingPrintSystem::failOn(Op op, int count)
{
    // A later failOn for the same op replaces the remaining count; it does not add to it.
    m_failures.insert(int(op), count);
}

QList<RecordingPrintSystem::Call> RecordingPrintSystem::callsOf(Op op) const
{
    QList<Call> result;
    for (const Call& c : calls) {
        if (c.op == op)
            result.append(c);
    }
    return result;
}

QByteArray RecordingPrintSystem::toJsonLines() const
{
    QByteArray lines;
    for (const Call& c : calls)
        lines += c.toJson() + '\n';
    return lines;
}

bool RecordingPrintSystem::injectedFailure(Op op)
{
    const auto it = m_failures.find(int(op));
    // A count of 0, or no entry for the op, means the call goes through.
    if (it == m_failures.end() || it.value() == 0)
        return false;
    // Only positive counts run down. A negative count such as -1 is never decremented, so it fails
    // every later call.
    if (it.value() > 0)
        --it.value();
    return true;
}

bool RecordingPrintSystem::record(Call call)
{
    // A call that its precondition already failed does not use up an injected failure, and its own
    // error text is kept.
    if (!call.failed && injectedFailure(call.op)) {
        call.failed = true;
        m_error = QStringLiteral("A nyomtató hibát jelzett.");
    }
    const bool ok = !call.failed;
    // Failed calls are logged too, so the log shows every attempt and not only the successes.
    calls.append(std::move(call));
    return ok;
}

QStringList RecordingPrintSystem::printerNames()
{
    QStringList names;
    for (const Printer& p : printers)
        names.append(p.name);
    return names;
}

bool RecordingPrintSystem::setCurrentPrinter(int index)
{
    Call call{Op::SelectPrinter};
    call.number = index;
    // An index of -1 selects the first printer, but the recorded number keeps the -1 that was
    // asked for. On any refusal current stays as it was.
    const int target = index == -1 ? 0 : index;
    if (m_jobOpen || target < 0 || target >= printers.size() || !printers.at(target).usable) {
        call.failed = true;
        m_error = QStringLiteral("A nyomtató nem választható ki.");
    }
    if (!record(call))
        return false;
    current = target;
    return true;
}

bool RecordingPrintSystem::refreshPrinter()
{
    Call call{Op::Refresh};
    if (current < 0 || current >= printers.size()) {
        call.failed = true;
        m_error = QStringLiteral("Nincs kiválasztott nyomtató.");
    }
    return record(call);
}

bool RecordingPrintSystem::printableArea(PrintMetrics* metrics)
{
    Call call{Op::Metrics};
    if (current < 0 || current >= printers.size()) {
        call.failed = true;
        m_error = QStringLiteral("Nincs kiválasztott nyomtató.");
    }
    if (!record(call))
        return false;
    *metrics = printers.at(current).metrics;
    return true;
}

bool RecordingPrintSystem::setPaperSize(PaperSize paper)
{
    Call call{Op::Paper};
    call.number = int(paper);
    if (current < 0 || current >= printers.size()) {
        call.failed = true;
        m_error = QStringLiteral("Nincs kiválasztott nyomtató.");
    }
    if (!record(call))
        return false;
    // The paper code is stored only on the current printer.
    printers[current].paper = int(paper);
    return true;
}

bool RecordingPrintSystem::beginJob(const QString& title)
{
    Call call{Op::Begin};
    call.text = title;
    if (m_jobOpen) {
        call.failed = true;
        m_error = QStringLiteral("Már folyamatban van egy nyomtatási feladat.");
    } else if (printers.isEmpty()) {
        call.failed = true;
        m_error = QStringLiteral("Nincs telepített nyomtató.");
    }
    if (!record(call))
        return false;
    m_jobOpen = true;
    return true;
}

void RecordingPrintSystem::requireJob(Call& call)
{
    if (!m_jobOpen) {
        call.failed = true;
        m_error = QStringLiteral("Nincs megkezdett nyomtatási feladat.");
    }
}

bool RecordingPrintSystem::newPage()
{
    Call call{Op::NewPage};
    requireJob(call);
    return record(call);
}

bool RecordingPrintSystem::endJob()
{
    Call call{Op::End};
    requireJob(call);
    // A job that failed to end is over all the same, as with a real spooler.
    m_jobOpen = false;
    return record(call);
}

void RecordingPrintSystem::abortJob()
{
    // The job is closed before recording, and nothing about the state can make an abort fail. An
    // injected Abort failure is still logged as failed.
    m_jobOpen = false;
    record(Call{Op::Abort});
}

void RecordingPrintSystem::setFontName(const QString& name)
{
    // The name is kept even when the recorded call fails. Font calls need no open job, and each
    // records both the name and the size as they stand after the change.
    fontName = name;
    Call call{Op::Font};
    call.text = fontName;
    call.number = fontSize;
    record(call);
}

void RecordingPrintSystem::setFontSize(int points)
{
    fontSize = points;
    Call call{Op::Font};
    call.text = fontName;
    call.number = fontSize;
    record(call);
}

bool RecordingPrintSystem::drawText(int x, int y, const QString& text)
{
    Call call{Op::Text};
    call.x = x;
    call.y = y;
    call.text = text;
    requireJob(call);
    return record(call);
}

bool RecordingPrintSystem::drawLine(int x1, int y1, int x2, int y2)
{
    Call call{Op::Line};
    call.x = x1;
    call.y = y1;
    call.x2 = x2;
    call.y2 = y2;
    requireJob(call);
    return record(call);
}

bool RecordingPrintSystem::drawPainting(const QRect& area, const PaintFunction& paint)
{
    Call call{Op::Painting};
    call.x = area.x();
    call.y = area.y();
    call.x2 = area.width();
    call.y2 = area.height();
    // The paint function is only stored, never called, so nothing is drawn.
    call.paint = paint;
    requireJob(call);
    return record(call);
}
