#pragma once

// The commands that draw text need a GUI application (fonts need one) and with it the GUI
// libraries, which take longer to load than most commands take to run. They live in a module
// of their own beside the program, loaded only to run one of them; the program knows their
// names and usages, so that it lists them and hands them over.

// The usages of render and report.
const char* cliRenderUsage();
const char* cliReportUsage();
// True when the command of that name runs in the module.
bool cliRunsInGuiModule(const char* name);

// The module's file beside the program, without the system's suffix, and its entry: it runs
// the command that argv names in a GUI application of its own (on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise) and returns the exit status. No application object
// may exist when it is called.
constexpr char kCliGuiModule[] = "zorbatin-cli-gui";
constexpr char kCliGuiEntry[] = "zorbatinCliGuiMain";
extern "C" int zorbatinCliGuiMain(int argc, char** argv);
using CliGuiEntry = int (*)(int argc, char** argv);
