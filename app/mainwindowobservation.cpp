#include "app/mainwindow.h"

void MainWindow::createObservationSetFileSlot() { }
void MainWindow::openObservationSetTable() { }
void MainWindow::outputGravityResultsFromIndex() { }
void MainWindow::saveGravityResultsFor(ObservationSet*) { }
