#include "app/mainwindow.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    MainWindow window(nullptr, Qt::WindowFlags());
    window.showMaximized();
    return app.exec();
}
