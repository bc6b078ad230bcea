#pragma once

#include <QString>

// What the CUPS print server itself says about a queue and about a job sent to it. Qt's own
// print path does not tell: its CUPS engine submits the job when the painter ends and drops
// the server's answer, so a queue that refuses the job looks like a finished print.
//
// Every reason is a Hungarian sentence that names the printer and quotes the server's words.
namespace CupsJobs {

// Whether the queue takes a job now: it exists on the server, accepts jobs and is not
// stopped. False with the reason.
bool queueReady(const QString& printer, QString* reason);

// The highest id among the jobs of this user on the queue that the server remembers (waiting
// and finished ones alike); 0 when there is none.
int lastJobId(const QString& printer);

// The text of the server's answer to the last request of this thread, as libcups keeps it.
QString lastServerError();

// The job titled `title` that this user sent to the queue after the job `after`, waited for
// until the server hands it to the printer (processing or completed) or stops, cancels or
// aborts it, for at most timeoutMs; a job still waiting then counts as accepted, since the
// queue took it. False with the reason when there is no such job (the server refused it;
// submitError is what the server answered then) or when it ended unprinted.
bool jobAccepted(const QString& printer, const QString& title, int after, int timeoutMs,
                 const QString& submitError, QString* reason);

} // namespace CupsJobs
