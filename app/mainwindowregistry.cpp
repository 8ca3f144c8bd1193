#include "app/mainwindow.h"

void MainWindow::addMassItem(MassItem*) { }
void MainWindow::addObservationSet(ObservationSet*) { }
CrossSection* MainWindow::addCrossSectionSlot() { return nullptr; }
void MainWindow::removeCrossSection(CrossSection*) { }
void MainWindow::massItemHasChanged(MassItem*) { markUnsaved(); }
void MainWindow::massItemNameHasChanged(MassItem*) { markUnsaved(); }
void MainWindow::pushUiGravityUpdate() { }
void MainWindow::removeMassItemSlot() { }
void MainWindow::sendMassItemUpSlot() { }
void MainWindow::sendMassItemDownSlot() { }
void MainWindow::duplicateMassItemSlot() { }
void MainWindow::reloadObservationSetSlot() { }
void MainWindow::removeObservationSetSlot() { }
void MainWindow::calculateObservationSetGravityEffects() { }
void MainWindow::clearApplication() { }
void MainWindow::recalculate() { }
void MainWindow::refreshAll() { }
ObservationSet* MainWindow::observationSetForItem(QListWidgetItem*) const { return nullptr; }
