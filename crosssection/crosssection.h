#pragma once

#include <QWidget>

class MainWindow;
class ObservationSet;
class QMdiSubWindow;

// A vertical section through the model along a line on the map, with the profile graph above.
class CrossSection : public QWidget {
    Q_OBJECT
public:
    CrossSection(MainWindow* mainwindow, QWidget* parent = nullptr);
    ~CrossSection() override;

    void setWindow(QMdiSubWindow* w) { window = w; }
    QMdiSubWindow* getWindow() const { return window; }
    void closeWindow();
    void updateCrossSection();
    void syncUI();
    void updateObservationSetCombo();
    void clearObservationSet(ObservationSet* set);
    ObservationSet* getObservationSet() const { return observationset; }

private:
    MainWindow* mainwindow;
    ObservationSet* observationset = nullptr;
    QMdiSubWindow* window = nullptr;
};
