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
#include <QUndoStack>
#include <functional>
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
struct OffsetSettings;
class BodyStateCommand;
class QAbstractButton;
class QAction;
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

    // Switches a set's measurements into or out of the best-fit offset as one undoable step; the
    // offset and every view follow, and the project is marked unsaved.
    void setUsedInBestFit(ObservationSet* set, bool use);
    // The switch itself, for the undo command.
    void applyUsedInBestFit(ObservationSet* set, bool use);
    // Gives the bodies the fitted values (density, or point mass for clouds; SI) and recomputes
    // the model once. With an offset, the offset becomes that manual offset; without one, the
    // offset settings stay and the offset follows its mode. One undoable step, "Fit Densities".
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

    // Undo. Every model edit made through the interface is one command on this stack; its clean
    // state is the saved project.
    QUndoStack* undoStack() { return &undostack; }

    // A change of bodies made through the interface (an editor, the list's switches, the canvas,
    // a fit) becomes one undoable step: each body named is kept as it is at its first begin, and
    // when the outermost end comes, the bodies that changed are pushed as one command. text names
    // the step; "%1" in it stands for the body's name. The first non-empty text of the nested
    // calls is the one used; body may be null to open a step before its body is known (a press
    // on the canvas). Inside a command (a body being created, an undo) nothing is recorded.
    void beginBodyEdit(MassItem* body, const QString& text);
    void endBodyEdit();
    // beginBodyEdit and endBodyEdit for one scope; a null window records nothing.
    class BodyEdit
    {
    public:
        BodyEdit(MainWindow* window, MassItem* body, const QString& text);
        ~BodyEdit();
        BodyEdit(const BodyEdit&) = delete;
        BodyEdit& operator=(const BodyEdit&) = delete;

    private:
        MainWindow* window;
    };
    // Changes several bodies as one undoable step named text (a fit of their densities).
    void editBodies(
        const QList<MassItem*>& bodies, const QString& text, const std::function<void()>& change);
    // How a body is named in the text of a step: its name, or its kind when it has none.
    static QString bodyLabel(const MassItem* body);

    // The model operations that commands undo and redo. Each keeps every view, column and the
    // offset up to date.
    // Puts item into the body list at index with its effect columns; the list owns it again.
    void insertMassItem(int index, MassItem* item);
    // Takes the body at index out of the list and out of every view; the caller owns it.
    MassItem* takeMassItem(int index);
    // Exchanges the bodies at index and index + 1.
    void swapMassItems(int index);
    // Puts set back into the set list at index and its entry into the index list at row.
    void insertObservationSet(int index, int row, ObservationSet* set);
    // Takes set out of the set list, the index list and the sections; the caller owns it.
    void takeObservationSet(ObservationSet* set);
    // Opens the table window of set, unless it is open.
    void openObservationSetTableFor(ObservationSet* set);
    // The row of set's entry in the Observation Set Index, or -1.
    int observationSetRow(ObservationSet* set) const;
    OffsetSettings offsetSettings() const;
    void applyOffsetSettings(const OffsetSettings& settings);

    // Marks a command's own work: while one runs, changes are part of it, not changes outside
    // the stack that would make the saved state unreachable by undoing.
    class CommandScope
    {
    public:
        explicit CommandScope(MainWindow* window);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        MainWindow* window;
    };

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

signals:
    // The set left the model; the undo stack may still bring it back.
    void observationSetTaken(ObservationSet* set);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Watches the canvases of the sections: a press and its release enclose one canvas edit.

private:
    // The Window menu, placed before the given menu, and the work area's scroll bars.
    void addWorkspaceWindowing(QMenu* before);
    ObservationSet* observationSetForItem(QListWidgetItem* item) const;
    // Asks about unsaved work; returns false when the user wants to keep the model as it is.
    bool maybeSave(const QString& informative);
    void markUnsaved();
    // The title follows the flag; the undo stack is left alone.
    void showSaved(bool saved);
    // Pushes a change of the offset settings made through the interface, unless nothing changed.
    void pushOffsetChange(const OffsetSettings& before, const OffsetSettings& after, bool anchor);
    // The fitted values set and everything recomputed once; the step around it is the caller's.
    void setFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values);
    // Recomputes the offset and redraws after offset settings that changed nothing.
    void refreshOffset();
    // Adds a new body through a command; the body's editor runs inside the same step.
    void createBody(MassItem* item, const std::function<void()>& edit);
    // Opens one of the editors on a body as one undoable step.
    void runEditor(MassItem* item, const std::function<void()>& edit);
    // The body at the current row of the Mass Index, or -1.
    int currentBodyRow() const;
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
    // Declared last: commands it still holds are deleted while the model exists.
    QUndoStack undostack;
    int commanddepth = 0;
    int bodyeditdepth = 0;
    // The body edit being recorded, or null; it becomes a command when the outermost edit ends.
    BodyStateCommand* pendingedit = nullptr;
    QAction* undoaction = nullptr;
    QAction* redoaction = nullptr;
};
