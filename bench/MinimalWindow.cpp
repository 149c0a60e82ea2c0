// The yardsticks of start-up: the least a Qt Widgets program does to show a main window, and with
// `--menu` the least one does that shows any text (a menu bar with one menu), which is when Qt
// first reads the system's fonts.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Minimal");
    if (app.arguments().contains("--menu")) window.menuBar()->addMenu("&File");
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
