// The floor of a Qt program's start-up: a bare QMainWindow of the main window's size, shown at
// once. bench/compare_startup.sh times the program's main window against this one.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zorbatin"));
    window.resize(728, 523);
    window.show();
    return QApplication::exec();
}
