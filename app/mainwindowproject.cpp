#include "app/mainwindow.h"

void MainWindow::newSlot() { }
void MainWindow::saveSlot() { }
void MainWindow::saveAsSlot() { }
void MainWindow::openSlot() { }
bool MainWindow::saveToFile(QString) { return false; }
void MainWindow::openFromFile(QString) { }

void MainWindow::setCurrentProjectFile(QString file)
{
    currentprojectfile = file;
    updateMainWindowTitle();
}
