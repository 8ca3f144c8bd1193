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
#include <optional>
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
class QLabel;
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
    // The same for a cloud: a file that is refused leaves the cloud as it was, path included.
    ReadResult locateCloud(CloudItem* cloud, const QString& file);

    // Switches a set's measurements into or out of the best-fit offset; the offset and every view
    // follow, and the project is marked unsaved.
    void setUsedInBestFit(ObservationSet* set, bool use);
    // Gives the bodies the fitted values (density, or point mass for clouds; SI) and recomputes
    // the model once. With an offset, the offset becomes that manual offset; without one, the
    // offset settings stay and the offset follows its mode.
    void applyFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values,
        std::optional<double> offset);

    // A drag on a canvas: between the first begin and the matching end (calls nest), a body
    // change is only previewed in the section windows at their resolution; the end computes
    // every set, the offset and the tables exactly, as the same change made at once would.
    void beginInteractiveEdit();
    void endInteractiveEdit();
    bool isInteractiveEdit() const { return interactiveedits > 0; }
    // The bodies changed since the edit began, whose stored columns are not yet recomputed.
    const std::vector<MassItem*>& previewedBodies() const { return previewedbodies; }
    // The offset the preview estimates for the changed bodies.
    double getPreviewOffset() const { return previewoffset; }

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
    void fitDensitiesSlot();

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
    void previewMassItemChange(MassItem* item);
    double estimatePreviewOffset() const;
    // The offset in force, in the status bar.
    void updateOffsetLabel();
    // The context menu's best-fit switch, for the current set.
    void useInBestFitSlot(bool use);
    void syncBestFitAction();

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
    int interactiveedits = 0;
    std::vector<MassItem*> previewedbodies;
    double previewoffset = 0;
    QLabel* offsetlabel = nullptr;
    QAction* bestfitaction = nullptr;
    // While fitted values are applied, body changes are collected and recomputed together.
    bool holdrecalculation = false;
    std::vector<MassItem*> heldchanges;
    Ui_CreateMassUIClass createmassui;
    Ui_EditSphereUIClass editsphereui;
    Ui_UnitsUIClass unitsui;
    Ui_InfoUIClass infoui;
};
