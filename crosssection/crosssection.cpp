#include "crosssection/crosssection.h"
#include "app/mainwindow.h"
#include <QMdiSubWindow>

CrossSection::CrossSection(MainWindow* mainwindow, QWidget* parent)
    : QWidget(parent)
    , mainwindow(mainwindow)
{
}

CrossSection::~CrossSection()
{
    window = nullptr;
    if (mainwindow)
        mainwindow->removeCrossSection(this);
}

void CrossSection::closeWindow()
{
    if (window)
        window->close();
    window = nullptr;
}

void CrossSection::updateCrossSection()
{
    if (mainwindow)
        mainwindow->setSaved(false);
}

void CrossSection::syncUI() { }
void CrossSection::updateObservationSetCombo() { }

void CrossSection::clearObservationSet(ObservationSet* set)
{
    if (set == observationset)
        observationset = nullptr;
}
