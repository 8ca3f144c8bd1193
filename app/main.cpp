#include "app/mainwindow.h"
#include "model/parallelblocks.h"
#include <QApplication>
#include <QThreadPool>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's own pool (large image conversions and scaling) counts the processors installed; the
    // program keeps to those it may run on, as its gravity threads do.
    QThreadPool::globalInstance()->setMaxThreadCount(getThreadCount());
    MainWindow window(nullptr, Qt::WindowFlags());
    window.showMaximized();
    // "tolvane file.gravproj" opens the project.
    window.openArguments(QApplication::arguments());
    return app.exec();
}
