#pragma once

#include <QString>

class QFileDevice;

// The operating system's reasons for a failed file operation, told in Hungarian. One table
// for every message that names such a reason; a reason the table does not know keeps the
// system's own text.

// The Hungarian text for an errno value, or the system's text for one the table lacks.
QString systemReasonText(int errnoValue);

// The given text with the system's wording of a known reason replaced by its Hungarian text
// (Qt's file error strings carry the system's text, sometimes inside a longer sentence).
QString hungarianSystemReason(const QString& systemText);

// The reason a file device failed, in Hungarian where the table knows it.
QString fileErrorReason(const QFileDevice& file);
