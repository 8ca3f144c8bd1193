#include "app/mainwindow.h"

void MainWindow::calculateGravityOffset() { }
void MainWindow::setOffsetType(MainWindow::Offsettype) { }
void MainWindow::setOffsetAnchor(ObservationSet*, int) { }
void MainWindow::openOffsetDialog() { }
