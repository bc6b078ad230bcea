/*
 * Checks print queues and jobs on the local CUPS server through libcups functions resolved at run
 * time, and turns the server's refusals into Hungarian messages. cups() loads the library once.
 * Every public function first checks the loaded flag and, when it is false, reports the load error
 * instead of calling a null pointer. queueReady() checks a queue before printing. lastJobId()
 * gives the user's highest job id on a queue, and jobAccepted() then polls that queue for the
 * first newer job with the expected title until that job runs, fails or the time runs out.
 */
#include "platform/cupsjobs.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QLibrary>
#include <QStringList>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

// libcups and the libraries it needs (TLS, Kerberos, service discovery) are loaded when the
// first job is checked, not when the program starts: the program opens its main window
// without asking the print server anything.
struct Cups {
    // True only when every listed function was resolved.
    bool loaded = false;
    QString error; // why the library could not be loaded
// Each listed name becomes a field typed as a pointer to the libcups function of that name; the
// field stays null until it is resolved.
#define ZORBATIN_CUPS_FUNCTION(name) decltype(&::name) name = nullptr;
// clang-format off
#define ZORBATIN_CUPS_FUNCTIONS(F) \
    F(cupsDoRequest) F(cupsFreeJobs) F(cupsGetJobs2) F(cupsLastError) F(cupsLastErrorString) \
    F(cupsUser) F(httpAssembleURIf) F(ippAddString) F(ippAddStrings) F(ippDelete) \
    F(ippFindAttribute) F(ippGetBoolean) F(ippGetCount) F(ippGetInteger) F(ippGetString) \
    F(ippNewRequest)
    // clang-format on
    ZORBATIN_CUPS_FUNCTIONS(ZORBATIN_CUPS_FUNCTION)
#undef ZORBATIN_CUPS_FUNCTION
};

const Cups& cups()
{
    // The static is set up once, on the first call, and C++ makes that setup thread-safe; a failed
    // load is never retried.
    static const Cups loaded = [] {
        Cups c;
        // Version 2 asks for the library file with major version 2, such as libcups.so.2.
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load()) {
            c.error = QStringLiteral("A CUPS nyomtatókiszolgáló programkönyvtára (libcups) nem "
                                     "tölthető be: %1")
                          .arg(library.errorString());
            return c;
        }
        bool all = true;
// Each function is resolved by its name, and all stays true only if every one of them was found.
#define ZORBATIN_CUPS_FUNCTION(name)                                                               \
    c.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                          \
    all = all && c.name;
        ZORBATIN_CUPS_FUNCTIONS(ZORBATIN_CUPS_FUNCTION)
#undef ZORBATIN_CUPS_FUNCTION
        c.loaded = all;
        if (!all)
            c.error = QStringLiteral("A CUPS nyomtatókiszolgáló programkönyvtára (libcups) "
                                     "túl régi: %1")
                          .arg(library.errorString());
        // The library stays loaded for the rest of the run.
        return c;
    }();
    return loaded;
}

// Frees an IPP message through the loaded library; it runs only after cups() has loaded the
// functions.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { cups().ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// A queue's name as the server knows it: an instance ("name/instance") shares its queue.
QByteArray queueName(const QString& printer)
{
    // Example: "office/duplex" and "office" both give "office".
    return printer.section(QLatin1Char('/'), 0, 0).toUtf8();
}

QString text(const char* serverText)
{
    // A null text from the server becomes an empty string.
    return QString::fromUtf8(serverText ? serverText : "").trimmed();
}

// Gives the first value of the named attribute, or an empty string when the response lacks it.
QString stringAttribute(ipp_t* response, const char* name)
{
    ipp_attribute_t* attr = cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    return attr ? text(cups().ippGetString(attr, 0, nullptr)) : QString();
}

// The reasons of a state, skipping the "none" the server gives for no reason.
QString reasonsAttribute(ipp_t* response, const char* name)
{
    ipp_attribute_t* attr = cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    QStringList reasons;
    for (int i = 0; attr && i < cups().ippGetCount(attr); ++i) {
        const QString reason = text(cups().ippGetString(attr, i, nullptr));
        if (!reason.isEmpty() && reason != QLatin1String("none"))
            reasons.append(reason);
    }
    return reasons.join(QLatin1String(", "));
}

// The server's own words, joined for one sentence: its message first, then its reasons.
QString serverWords(const QString& message, const QString& reasons)
{
    if (message.isEmpty())
        return reasons;
    if (reasons.isEmpty())
        return message;
    return message + QLatin1String("; ") + reasons;
}

QString withServerWords(const QString& sentence, const QString& words)
{
    if (words.isEmpty())
        return sentence;
    return sentence + QStringLiteral(" A nyomtatókiszolgáló üzenete: %1").arg(words);
}

IppPtr askServer(ipp_t* request)
{
    // Every request names the current user as requesting-user-name.
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        cups().cupsUser());
    // cupsDoRequest frees the request.
    IppPtr response(cups().cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // The IPP success statuses run up to ok-conflicting; any higher status, or no response at all,
    // counts as no answer, and the caller reads the reason from cupsLastErrorString.
    if (!response || cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return nullptr;
    return response;
}

// Why the server left the job unprinted, in its own words.
QString jobReason(int jobId)
{
    // Asks the local server for the job's printer message and state reasons by its job URI; if the
    // server does not answer, its last error text becomes the reason.
    ipp_t* request = cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                            "/jobs/%d", jobId);
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-printer-state-message", "job-state-reasons"};
    cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                         nullptr, wanted);
    const IppPtr response = askServer(request);
    if (!response)
        return text(cups().cupsLastErrorString());
    return serverWords(stringAttribute(response.get(), "job-printer-state-message"),
                       reasonsAttribute(response.get(), "job-state-reasons"));
}

} // namespace

namespace CupsJobs {

QString lastServerError()
{
    if (!cups().loaded)
        return cups().error;
    return text(cups().cupsLastErrorString());
}

// reason must not be null, because every failure writes to it. The checks run in this order:
// server unreachable, queue not accepting jobs, queue stopped; an attribute missing from the
// response does not stop printing.
bool queueReady(const QString& printer, QString* reason)
{
    if (!cups().loaded) {
        *reason = cups().error;
        return false;
    }
    const QByteArray name = queueName(printer);
    ipp_t* request = cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    // An instance name is cut to its queue, so "office/duplex" asks about "/printers/office".
    cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                            "/printers/%s", name.constData());
    cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-message", "printer-state-reasons"};
    cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4,
                         nullptr, wanted);
    const IppPtr response = askServer(request);
    if (!response) {
        *reason = withServerWords(
            QStringLiteral("A(z) \"%1\" nyomtató nem érhető el a nyomtatókiszolgálón, a "
                           "nyomtatás nem kezdhető meg.")
                .arg(printer),
            lastServerError());
        return false;
    }
    const QString words = serverWords(stringAttribute(response.get(), "printer-state-message"),
                                      reasonsAttribute(response.get(), "printer-state-reasons"));
    // A queue that says it refuses jobs fails before its state is looked at.
    ipp_attribute_t* accepting =
        cups().ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if (accepting && !cups().ippGetBoolean(accepting, 0)) {
        *reason = withServerWords(
            QStringLiteral("A(z) \"%1\" nyomtató most nem fogad nyomtatási feladatot (a "
                           "nyomtatókiszolgálón el van utasítva), a nyomtatás nem kezdhető meg.")
                .arg(printer),
            words);
        return false;
    }
    ipp_attribute_t* state = cups().ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    if (state && cups().ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
        *reason = withServerWords(
            QStringLiteral("A(z) \"%1\" nyomtató le van állítva a nyomtatókiszolgálón, a "
                           "nyomtatás nem kezdhető meg.")
                .arg(printer),
            words);
        return false;
    }
    return true;
}

// Counts only the current user's jobs (the 1 argument), in any state; the result is zero when
// there are none, when the library is missing or when the server gives no list.
int lastJobId(const QString& printer)
{
    if (!cups().loaded)
        return 0;
    const QByteArray name = queueName(printer);
    cups_job_t* jobs = nullptr;
    const int count =
        cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
    int last = 0;
    // A negative count from a failed call means the loop never runs, so the result stays zero.
    for (int i = 0; i < count; ++i)
        last = std::max(last, jobs[i].id);
    cups().cupsFreeJobs(count, jobs);
    return last;
}

// reason must not be null. Jobs whose id is not above after are ignored, so passing the id that
// lastJobId gave before sending limits the search to the job just sent.
bool jobAccepted(const QString& printer, const QString& title, int after, int timeoutMs,
                 const QString& submitError, QString* reason)
{
    if (!cups().loaded) {
        *reason = cups().error;
        return false;
    }
    const QByteArray name = queueName(printer);
    const QByteArray wantedTitle = title.toUtf8();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int count =
            cups().cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
        int id = 0;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        // Among the newer jobs whose UTF-8 title matches exactly, the lowest id is taken; for
        // example, with after 40 and matching jobs 43 and 41, job 41 is followed.
        for (int i = 0; i < count; ++i) {
            const cups_job_t& job = jobs[i];
            if (job.id > after && (id == 0 || job.id < id) && job.title &&
                wantedTitle == job.title) {
                id = job.id;
                state = job.state;
            }
        }
        cups().cupsFreeJobs(count, jobs);

        // The job is created while it is sent, so a job that is not there was refused.
        if (id == 0) {
            *reason = withServerWords(
                QStringLiteral("A(z) \"%1\" nyomtató nyomtatókiszolgálója nem fogadta el a "
                               "nyomtatási feladatot.")
                    .arg(printer),
                submitError);
            return false;
        }
        QString done;
        // A running or finished job counts as accepted; a stopped, cancelled or aborted job fails,
        // with the server's reason for that job.
        switch (state) {
        case IPP_JSTATE_PROCESSING:
        case IPP_JSTATE_COMPLETED:
            return true;
        case IPP_JSTATE_STOPPED:
            done = QStringLiteral("leállította");
            break;
        case IPP_JSTATE_CANCELED:
            done = QStringLiteral("törölte");
            break;
        case IPP_JSTATE_ABORTED:
            done = QStringLiteral("megszakította");
            break;
        case IPP_JSTATE_PENDING:
        case IPP_JSTATE_HELD:
            // A job still pending or held once timeoutMs has passed counts as accepted; until then
            // the queue is asked again every 50 ms.
            if (waited.elapsed() >= timeoutMs)
                return true;
            QThread::msleep(50);
            continue;
        }
        *reason =
            withServerWords(QStringLiteral("A(z) \"%1\" nyomtatóra küldött feladatot (%2. számú) a "
                                           "nyomtatókiszolgáló %3, nem nyomtatta ki.")
                                .arg(printer)
                                .arg(id)
                                .arg(done),
                            jobReason(id));
        return false;
    }
}

} // namespace CupsJobs
