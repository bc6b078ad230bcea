#pragma once

#include "browse/registry.h"

#include <QDate>
#include <QString>
#include <QStringList>

class MemTable;

// The browse window's list as list and find take it from their words:
//   [--period all|today|month|lastmonth|year|lastyear] [--collector] [--sort FIELD [--desc]]
//   [--today yyyy.MM.dd]
struct CliListView {
    Registry::Period period = Registry::Period::All;
    bool collectorOnly = false;
    QString sortField; // empty: the table's stored order
    bool descending = false;
    QDate today = QDate::currentDate();
};

extern const char kListOptionsUsage[];

// Takes the list options out of args (the rest stay); false on a wrong option or value.
bool cliTakeListOptions(QStringList& args, CliListView* view);

// Loads the order table file and shows it as the window would list it: the heading sort as
// clicked (ascending, or turned round with --desc), then the filter. False with the error text.
bool cliOpenListed(const QString& file, const CliListView& view, MemTable& table, QString* error);
