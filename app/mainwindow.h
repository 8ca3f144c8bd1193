#pragma once

#include "app/massindexmodel.h"
#include "model/readresult.h"
#include "ui_createmassui.h"
#include "ui_editsphereui.h"
#include "ui_infoui.h"
#include "ui_unitsui.h"
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>
#include <map>
#include <vector>

class MassItem;
class SphereItem;
class CylinderItem;
class PolygonPrismItem;
class CloudItem;
class ObservationSet;
class CrossSection;
struct OffsetRecord;
class QAbstractButton;
class QColorDialog;
class QCloseEvent;
class QMenu;

// The window and the owner of the model: bodies, observation sets and cross sections. Every body
// change ends here and is turned into new effect columns, a new offset and redrawn sections.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Offsettype : int { MANUAL = 0, ANCHOR = 1, BESTFIT = 2 };

    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    void setSaved(bool saved);
    bool isSaved() const { return saved; }
    void updateMainWindowTitle();

    std::vector<MassItem*> massItems() const { return massitems; }
    // The body list without a copy, for the loops that run on every body change.
    const std::vector<MassItem*>& massItemList() const { return massitems; }
    std::vector<ObservationSet*> observationSets() const { return observationsets; }
    std::vector<CrossSection*> crossSections() const { return crosssections; }

    // Offset (gravity offset computation and its dialog).
    void calculateGravityOffset();
    double getGravityOffset() const { return gravityoffset; }
    Offsettype getOffsetType() const { return offsettype; }
    double getManualOffset() const { return manualoffset; }
    void setManualOffset(double offset) { manualoffset = offset; }
    ObservationSet* getOffsetAnchorSet() const { return offsetanchorset; }
    int getOffsetAnchorIndex() const { return offsetanchorindex; }

    // Project file.
    bool saveToFile(QString file);
    void openFromFile(QString file);
    QString getCurrentProjectFile() const { return currentprojectfile; }
    void setCurrentProjectFile(QString file);

    void clearApplication();

    // Shows a short summary of a problem in the status bar ("Line A: 3 lines skipped, see Log")
    // and brings the Log dock into view; the details are already in the log.
    void reportProblem(const QString& summary);

    // The registered set read from the same file (same canonical path), or null.
    ObservationSet* observationSetForFile(const QString& file) const;
    // Reads a set (typically a missing one) from another path; when the file is taken, the offset
    // is recomputed, every view refreshed and the project marked unsaved.
    ReadResult locateObservationSet(ObservationSet* set, const QString& file);

public slots:
    // Project.
    void newSlot();
    void saveSlot();
    void saveAsSlot();
    void openSlot();

    // Registry.
    void addMassItem(MassItem* item);
    void addObservationSet(ObservationSet* set);
    CrossSection* addCrossSectionSlot();
    void removeCrossSection(CrossSection* section);
    void massItemHasChanged(MassItem* item);
    void massItemNameHasChanged(MassItem* item);
    void pushUiGravityUpdate();
    void removeMassItemSlot();
    void sendMassItemUpSlot();
    void sendMassItemDownSlot();
    void duplicateMassItemSlot();
    void reloadObservationSetSlot();
    void removeObservationSetSlot();
    void calculateObservationSetGravityEffects();
    void outputGravityResultsFromIndex();
    void saveGravityResultsFor(ObservationSet* set);
    void openObservationSetTable();
    void createObservationSetFileSlot();
    void locateObservationSetSlot();

    // Offset.
    void setOffsetType(MainWindow::Offsettype type);
    void setOffsetAnchor(ObservationSet* set, int index);
    void openOffsetDialog();

    // Creation, editing, units and help.
    void createMassItemSlot();
    void createSphereItemSlot();
    void createCylinderItemSlot();
    void createPolygonPrismItemSlot();
    void createCloudItemSlot();
    void editMassItemSlot();
    void editSphereItemSlot(SphereItem* item);
    void editCylinderItemSlot(CylinderItem* item);
    void editPolygonPrismItemSlot(PolygonPrismItem* item);
    void editCloudItemSlot(CloudItem* item);
    void selectColorSlot();
    void openUnitsDialog();
    void helpSlot();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The Window menu, placed before the given menu, and the work area's scroll bars.
    void addWorkspaceWindowing(QMenu* before);
    ObservationSet* observationSetForItem(QListWidgetItem* item) const;
    // Asks about unsaved work; returns false when the user wants to keep the model as it is.
    bool maybeSave(const QString& informative);
    void markUnsaved();
    void recalculate();
    void refreshAll();
    // Sets the offset settings read from a project file, once its observation sets exist.
    void applyOffsetRecord(const OffsetRecord& offset);

    QMdiArea workspace;
    QListView massindexview;
    // The list comes before the model that keeps a reference to it.
    std::vector<MassItem*> massitems;
    MassIndexModel massindexmodel;
    QString currentprojectfile;
    QListWidget obsindexlist;
    std::vector<ObservationSet*> observationsets;
    std::map<QListWidgetItem*, ObservationSet*> obslistitems;
    std::vector<CrossSection*> crosssections;
    QColorDialog* colordialog;
    QColor* selectedcolor = nullptr;
    QAbstractButton* colorbutton = nullptr;
    QToolBar toolbar;
    ObservationSet* offsetanchorset = nullptr;
    int offsetanchorindex = 0;
    double manualoffset = 0;
    double gravityoffset = 0;
    bool saved = true;
    Offsettype offsettype = BESTFIT;
    Ui_CreateMassUIClass createmassui;
    Ui_EditSphereUIClass editsphereui;
    Ui_UnitsUIClass unitsui;
    Ui_InfoUIClass infoui;
};
