/*
 * Opens the main window maximised, hands it the program's arguments and runs the event loop.
 */
#include "app/mainwindow.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    MainWindow window(nullptr, Qt::WindowFlags());
    window.showMaximized();
    // "tolvane file.gravproj" opens the project.
    window.openArguments(QApplication::arguments());
    return app.exec();
}
