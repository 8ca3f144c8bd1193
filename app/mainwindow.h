#pragma once

#include "app/massindexmodel.h"
#include "app/observationsetlist.h"
#include "app/projectlock.h"
#include "app/sectionwindows.h"
#include "app/tablewindows.h"
#include "map/mapview.h"
#include "model/bodykind.h"
#include "model/readresult.h"
#include "project/project.h"
#include "ui_createmassui.h"
#include <QList>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <memory>
#include <vector>

class MassItem;
struct ProjectFile;
class ObservationSet;
class CrossSection;
class ObservationSetTable;
class QListWidgetItem;
class BodiesDock;
class QAction;
class QLabel;
class QCloseEvent;
class QMenu;
class WelcomePanel;

// The main window: menus, docks, the work area and the dialogs that ask the user, as a view of
// one Project. The window turns the user's requests into the project's operations and keeps its
// lists, section windows and tables in step with the project's signals.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    using Offsettype = Project::Offsettype;
    static constexpr Offsettype MANUAL = Project::MANUAL;
    static constexpr Offsettype ANCHOR = Project::ANCHOR;
    static constexpr Offsettype BESTFIT = Project::BESTFIT;

    explicit MainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

    Project* project() { return &document; }
    const Project* project() const { return &document; }
    void updateMainWindowTitle();

    // Forwards to the project, kept for existing callers.
    std::vector<ObservationSet*> observationSets() const { return document.observationSets(); }
    QUndoStack* undoStack() { return document.undoStack(); }
    // The open section windows, in the order of the project's sections.
    std::vector<CrossSection*> crossSections() const { return sectionwindows.crossSections(); }
    // The project's map and its window, or null while none is open.
    MapView* mapView() const { return mapview; }
    QMdiSubWindow* mapWindow() const { return mapwindow; }
    // The section window showing section, or null.
    CrossSection* crossSectionOf(const SectionDefinition* section) const
    {
        return sectionwindows.crossSectionOf(section);
    }

    // Project file: writes the project and the window state beside it; reads a project into the
    // window, restores the window state and asks about missing data files.
    bool saveToFile(QString file);
    // Opens file, or the records already read from it; true when the project was opened.
    bool openFromFile(QString file, ProjectFile* records = nullptr);
    // Opens the project named by the program's arguments (the first after the program's name),
    // as "tolvane file.gravproj" asks; does nothing without one.
    void openArguments(const QStringList& arguments);
    // Closes every window of the project and empties it.
    void clearApplication();

    // Shows a short summary of a problem in the status bar ("Line A: 3 lines skipped, see Log")
    // and brings the Log dock into view; the details are already in the log.
    void reportProblem(const QString& summary);

    // Opens the table window of set, unless it is open.
    void openObservationSetTableFor(ObservationSet* set);
    // The open table of set and its window, or null.
    ObservationSetTable* tableOf(const ObservationSet* set) const { return tables.tableOf(set); }
    QMdiSubWindow* tableWindowOf(const ObservationSet* set) const { return tables.windowOf(set); }
    // The entry of set in the "Observation Set Index", or null.
    QListWidgetItem* listEntryOf(const ObservationSet* set) const
    {
        return obsindexlist.entryOf(set);
    }
    void saveGravityResultsFor(ObservationSet* set);

public slots:
    // Project.
    void newSlot();
    void saveSlot();
    void saveAsSlot();
    void openSlot();
    // Opens a project of the recent list, after the unsaved-work question.
    void openRecentSlot(const QString& file);

    // Bodies, sets and sections.
    CrossSection* addCrossSectionSlot();
    // "Window > Map": opens the project's map, or brings it to the front.
    void openMapView();
    void removeMassItemSlot();
    void sendMassItemUpSlot();
    void sendMassItemDownSlot();
    void duplicateMassItemSlot();
    void reloadObservationSetSlot();
    void removeObservationSetSlot();
    void calculateObservationSetGravityEffects();
    void outputGravityResultsFromIndex();
    void openObservationSetTable();
    void createObservationSetFileSlot();
    void locateObservationSetSlot();

    // Offset and fit.
    void openOffsetDialog();
    void fitDensitiesSlot();
    // "Model > Reference Density...".
    void referenceDensitySlot();
    // "Model > Earth's Field...".
    void earthFieldSlot();

    // Creation, editing, units and help.
    // "Add > Mass Item": the chooser of a kind.
    void createMassItemSlot();
    // A new body of kind through its editor, one step; a cancelled editor adds nothing.
    void createBodySlot(BodyKind kind);
    // The editor of the body at the Mass Index's current row.
    void editMassItemSlot();
    // The editor of the body's kind on it, one step; true when accepted.
    bool editBodySlot(MassItem* item);
    void openUnitsDialog();
    void helpSlot();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDocks();
    void buildMenus();
    void connectProject();
    // The Window menu, placed before the given menu, and the work area's scroll bars.
    void addWorkspaceWindowing(QMenu* before);
    // Wires the map to the Mass Index, the section windows and the status bar.
    void connectMapView();
    // A section drawn on the map: a new section along that line, its bounds set by hand.
    void addSectionAlong(QPointF from, QPointF to);
    ObservationSet* currentObservationSet() const { return obsindexlist.currentObservationSet(); }
    // Asks about unsaved work; returns false when the user wants to keep the model as it is.
    bool maybeSave(const QString& informative);
    // Adds a new body through a step of the project; its editor runs inside the same step.
    void createBody(MassItem* item, const std::function<bool()>& edit);
    // Opens one of the editors on a body as one undoable step.
    bool runEditor(MassItem* item, const std::function<bool()>& edit);
    // The body at the current row of the Mass Index, or -1.
    int currentBodyRow() const;
    // Opens a project the user chose, after the lock question; remembers it when opened.
    void openChosenProject(const QString& file, ProjectFile* records = nullptr);
    // A colour for a new body that the bodies do not use yet.
    QColor newBodyColor() const;
    // The offset in force, in the status bar.
    void updateOffsetLabel();
    // The status bar's note of missing data files, counted afresh: gone once all are located.
    void updateMissingMessage();
    // The project's message in the status bar: it stays until another replaces it, and comes
    // back when the pointer's read-out ends.
    void showProjectMessage(const QString& message);
    // What a section or the map says of the point under the pointer; empty when it leaves.
    void showPointerText(const QString& text);

    // First, so that it outlives every view of it.
    Project document;
    QMdiArea workspace;
    QListView massindexview;
    MassIndexModel massindexmodel;
    ObservationSetList obsindexlist;
    BodiesDock* bodiesdock = nullptr;
    TableWindows tables;
    SectionWindows sectionwindows;
    QPointer<MapView> mapview;
    QPointer<QMdiSubWindow> mapwindow;
    QAction* mapaction = nullptr;
    QToolBar toolbar;
    QLabel* offsetlabel = nullptr;
    // The note of missing data files while the status bar shows it, and the project it names.
    QString missingmessage;
    QString missingproject;
    QString projectmessage;
    // The problems reported while a project opens, summed up once it is open.
    QStringList openingproblems;
    bool opening = false;
    Ui_CreateMassUIClass createmassui;
    QAction* undoaction = nullptr;
    QAction* redoaction = nullptr;
    QMenu* recentmenu = nullptr;
    // A child of the work area, which goes before the project does.
    QPointer<WelcomePanel> welcome;
    ProjectLock projectlock;
};
