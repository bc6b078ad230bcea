// The floor of a Qt program's start-up: a bare QMainWindow of the main window's size, shown at
// once. bench/compare_startup.sh times the program's main window against this one.
//
// With --count the window shows one line of text, a record count in its status bar, and writes
// "bare: count shown" to its standard output once its first paint has been handed to the X
// server: the least any window does to show a record count (its fonts are loaded, its text laid
// out and painted).

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

class CountWindow final : public QMainWindow {
public:
    CountWindow()
    {
        statusBar()->addWidget(new QLabel(QStringLiteral("Össz.rekord:100000"), statusBar()));
    }

protected:
    bool event(QEvent* event) override
    {
        // Posted at the first paint, so handled once the painted window has been flushed.
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("bare: count shown\n");
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return QMainWindow::event(event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool count = argc > 1 && std::strcmp(argv[1], "--count") == 0;
    const std::unique_ptr<QMainWindow> window =
        count ? std::make_unique<CountWindow>() : std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Zorbatin"));
    window->resize(728, 523);
    window->show();
    return QApplication::exec();
}
