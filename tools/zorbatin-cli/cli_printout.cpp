// render and report in the list of commands: main() hands them to the GUI module, where the
// commands themselves are registered (see guicommands.h).

#include "cli.h"
#include "guicommands.h"

namespace {

// Not reached: main() hands these commands over before the registry is looked at.
int runsInModule(const QStringList&)
{
    return 2;
}

const CliRegistration render({"render", cliRenderUsage(), &runsInModule});
const CliRegistration report({"report", cliReportUsage(), &runsInModule});

} // namespace
