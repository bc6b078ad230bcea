/*
 * Gives the usage texts of the two commands that run in the GUI module, and tells by name whether
 * a command runs there.
 */
#include "guicommands.h"

#include "listview.h"

#include <QByteArray>

#include <cstring>

const char* cliRenderUsage()
{
    return "render [--settings INI] [--device HPX,VPX,HMM,VMM] "
           "[--offset MM | --batch [--start-form N]] [--test-page TYPE [--grid]] "
           "[--pdf FILE | --preview-pdf FILE]";
}

const char* cliReportUsage()
{
    // Static, so the returned pointer stays valid after the call returns.
    static const QByteArray usage =
        QByteArray("report ORDERS.DB ") + kListOptionsUsage + " --pdf OUT";
    return usage.constData();
}

bool cliRunsInGuiModule(const char* name)
{
    return std::strcmp(name, "render") == 0 || std::strcmp(name, "report") == 0;
}
