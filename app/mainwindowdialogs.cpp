#include "app/mainwindow.h"

void MainWindow::createMassItemSlot() { }
void MainWindow::createSphereItemSlot() { }
void MainWindow::createCylinderItemSlot() { }
void MainWindow::createPolygonPrismItemSlot() { }
void MainWindow::createCloudItemSlot() { }
void MainWindow::editMassItemSlot() { }
void MainWindow::editSphereItemSlot(SphereItem*) { }
void MainWindow::editCylinderItemSlot(CylinderItem*) { }
void MainWindow::editPolygonPrismItemSlot(PolygonPrismItem*) { }
void MainWindow::editCloudItemSlot(CloudItem*) { }
void MainWindow::selectColorSlot() { }
void MainWindow::openUnitsDialog() { }
void MainWindow::helpSlot() { }
