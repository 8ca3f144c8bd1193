/*
 * Joins one project to the widgets around it: menu, toolbar and list actions run slots that change
 * the project, and the project's signals come back to update the title, the offset label, the
 * status bar and the section windows. Opening another project follows a fixed order: ask about
 * unsaved work, read the chosen file, clear the current project, take the lock, load. The status
 * bar carries a lasting project message, which pointer text from the map and the sections covers
 * for a while. Views hold pointers into the project, so they are taken down before it is emptied.
 */
#include "app/mainwindow.h"
#include "app/addobservationsetflow.h"
#include "app/bodiesdock.h"
#include "app/bodykinds.h"
#include "app/densityfitui.h"
#include "app/earthfieldui.h"
#include "app/iconcachingstyle.h"
#include "app/logconsole.h"
#include "app/logview.h"
#include "app/maindocks.h"
#include "app/massindexitemdelegate.h"
#include "app/missingfilesdialog.h"
#include "app/observationlistitem.h"
#include "app/observationsettable.h"
#include "app/offsetui.h"
#include "app/progressstatus.h"
#include "app/recentprojects.h"
#include "app/referencedensityui.h"
#include "app/saveresultsui.h"
#include "app/unitsdialog.h"
#include "app/usagehelp.h"
#include "app/welcomepanel.h"
#include "app/windowstate.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "editors/pathtypequestion.h"
#include "map/mapview.h"
#include "model/bodykind.h"
#include "model/bodypalette.h"
#include "model/displayname.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/projectfile.h"
#include "project/projectmodel.h"
#include "project/windowstatefile.h"
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>

// The icons live in the static library; its resource initialiser must be referenced to be linked.
static void initResources()
{
    Q_INIT_RESOURCE(tolvane);
}

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , massindexmodel(&document)
    , obsindexlist(&document)
    , tables(&document, &workspace)
    , sectionwindows(&document, &workspace)
    , toolbar(QStringLiteral("Toolbar"), this)
{
    initResources();
    IconCachingStyle::install();
    // The work area is a member that also gets the window as its parent. Members are destroyed
    // before QMainWindow's destructor deletes the children, and a destroyed child leaves its
    // parent's list, so it is not deleted twice. The same holds for the lists and the toolbar.
    setCentralWidget(&workspace);
    setWindowIcon(QIcon(QStringLiteral(":/smoothicons2.icns")));
    Units::setGravityDisplayUnit(Units::MGAL);
    setDockNestingEnabled(true);
    // The order counts: buildMenus takes the Bodies dock's toggle action, so the docks come first,
    // and the handlers set up in connectProject use the undo and redo actions that buildMenus
    // creates.
    buildDocks();
    buildMenus();
    connectProject();

    statusBar()->setObjectName(QStringLiteral("statusbar"));
    offsetlabel = new QLabel(this);
    offsetlabel->setObjectName(QStringLiteral("offsetlabel"));
    statusBar()->addPermanentWidget(offsetlabel);
    // Readings, openings and fits that take a while show their progress here.
    auto* progress = new ProgressStatus(this);
    statusBar()->addWidget(progress);
    ProgressSink::install(progress);

    updateMainWindowTitle();
    // Comes after the signals are connected and the label exists, so that an offset change
    // signalled from here reaches the status bar.
    document.calculateGravityOffset();
    welcome = new WelcomePanel(&document, &workspace);
    connect(welcome, &WelcomePanel::openProjectRequested, this, &MainWindow::openRecentSlot);
    connect(welcome, &WelcomePanel::openRequested, this, &MainWindow::openSlot);
}

MainWindow::~MainWindow()
{
    // The work area's welcome goes first; the project's last signals must not reach it.
    delete welcome;
    // Closes the tables, the map and the project while the lists, the console and the status bar
    // they may still report to are alive.
    clearApplication();
    // The Bodies dock reads the project and the Mass Index's selection, which go before the
    // window's children.
    delete bodiesdock;
    bodiesdock = nullptr;
    // Closed section and table windows are normally deleted by the event loop; delete them now,
    // while the project they report back to still exists.
    qDeleteAll(workspace.subWindowList());
    // The console belongs to the dock, which goes with the window; nothing may log into it after.
    LogConsole::dropPending();
    LogConsole::setConsole(nullptr);
    // The handler captures this window, so it must not stay installed once the window is gone.
    LogConsole::setProblemHandler(nullptr);
    // The delegate was created without a parent, and a view does not take ownership of its
    // delegate, so it has to be deleted by hand.
    delete massindexview.itemDelegate();
}

void MainWindow::buildDocks()
{
    // The model is set before anything asks for the selection model: setModel gives the view a new
    // one, and the Bodies dock, and later the map, connect to the one they were given.
    massindexview.setModel(&massindexmodel);
    massindexview.setItemDelegate(new MassIndexItemDelegate());
    QDockWidget* massdock = new QDockWidget(QStringLiteral("Mass Index"), this);
    massdock->setWidget(&massindexview);
    massdock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, massdock);
    massindexview.setViewMode(QListView::ListMode);
    massindexview.setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each row becomes an action of the list, and ActionsContextMenu shows the actions in this
    // order. A new entry needs a text and a slot without arguments.
    const struct
    {
        const char* text;
        void (MainWindow::*slot)();
    } massactions[] = {
        { "Edit...", &MainWindow::editMassItemSlot },
        { "Remove", &MainWindow::removeMassItemSlot },
        { "Move item up", &MainWindow::sendMassItemUpSlot },
        { "Move item down", &MainWindow::sendMassItemDownSlot },
        { "Duplicate item", &MainWindow::duplicateMassItemSlot },
    };
    for (const auto& a : massactions) {
        QAction* action = new QAction(QString::fromLatin1(a.text), &massindexview);
        connect(action, &QAction::triggered, this, a.slot);
        massindexview.addAction(action);
        // Delete removes the selected body while the list has the focus.
        if (a.slot == &MainWindow::removeMassItemSlot) {
            action->setShortcut(QKeySequence::Delete);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
    }
    connect(&massindexview, &QListView::doubleClicked, this, &MainWindow::editMassItemSlot);

    // Every body as a table; its current row is the Mass Index's.
    bodiesdock = new BodiesDock(&document, massindexview.selectionModel(), this);
    addDockWidget(Qt::BottomDockWidgetArea, bodiesdock);
    bodiesdock->hide();

    QDockWidget* obsdock = new QDockWidget(QStringLiteral("Observation Set Index"), this);
    obsdock->setWidget(&obsindexlist);
    obsdock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, obsdock);
    const struct
    {
        const char* text;
        void (MainWindow::*slot)();
    } obsactions[] = {
        { "Reload", &MainWindow::reloadObservationSetSlot },
        { "Locate...", &MainWindow::locateObservationSetSlot },
        { "Remove", &MainWindow::removeObservationSetSlot },
        { "Open table", &MainWindow::openObservationSetTable },
        { "Save results as...", &MainWindow::outputGravityResultsFromIndex },
    };
    for (const auto& a : obsactions) {
        QAction* action = new QAction(QString::fromLatin1(a.text), &obsindexlist);
        connect(action, &QAction::triggered, this, a.slot);
        obsindexlist.addAction(action);
    }
    obsindexlist.addAction(obsindexlist.bestFitAction());
    obsindexlist.addAction(obsindexlist.regionalAction());
    // Every set is recomputed whenever a body changes, so a manual recalculation is never needed;
    // the action exists but is not offered in the menu.
    QAction* recalc = new QAction(QStringLiteral("Recalculate gravity effects"), &obsindexlist);
    connect(recalc, &QAction::triggered, this, &MainWindow::calculateObservationSetGravityEffects);

    maindocks::addLog(this);
    // Set once the dock and its view exist, because reportProblem finds both by their object
    // names.
    LogConsole::setProblemHandler([this](const QString& summary) { reportProblem(summary); });
    maindocks::addUndoHistory(this, document.undoStack());

    // QMainWindow matches docks and toolbars to a saved state by object name, so renaming one
    // would cut it off from its saved place.
    workspace.setObjectName(QStringLiteral("workspace"));
    massindexview.setObjectName(QStringLiteral("massindexview"));
    massdock->setObjectName(QStringLiteral("massdockwidget"));
    obsdock->setObjectName(QStringLiteral("obsdockwidget"));
}

void MainWindow::buildMenus()
{
    QMenu* filemenu = new QMenu(QStringLiteral("&File"), this);
    filemenu->addAction(
        QStringLiteral("&New Project"), this, &MainWindow::newSlot, QKeySequence::New);
    filemenu->addAction(
        QStringLiteral("&Save Project"), this, &MainWindow::saveSlot, QKeySequence::Save);
    filemenu->addAction(
        QStringLiteral("S&ave Project as..."), this, &MainWindow::saveAsSlot, QKeySequence::SaveAs);
    filemenu->addAction(
        QStringLiteral("&Open Project"), this, &MainWindow::openSlot, QKeySequence::Open);
    recentmenu = filemenu->addMenu(QStringLiteral("Open &Recent"));
    recentmenu->setObjectName(QStringLiteral("recentmenu"));
    auto fillRecent = [this] {
        RecentProjects::fillMenu(recentmenu, [this](const QString& file) { openRecentSlot(file); });
    };
    connect(recentmenu, &QMenu::aboutToShow, this, fillRecent);
    // Filled once now as well, so that the menu's content does not wait for the first time it
    // opens.
    fillRecent();
    filemenu->addAction(QStringLiteral("&Quit"), this, &MainWindow::close, QKeySequence::Quit);
    QMenu* editmenu = new QMenu(QStringLiteral("&Edit"), this);
    // Both actions follow the stack: it enables them and adds the name of the step to the text
    // given here. connectProject also switches them off while a body edit is being recorded.
    undoaction = document.undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undoaction->setShortcuts(QKeySequence::Undo);
    redoaction = document.undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    // Ctrl+Y as well as the platform's own redo keys, as most programs take it.
    QList<QKeySequence> redokeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrly(Qt::CTRL + Qt::Key_Y);
    // On Windows Ctrl+Y is already one of the redo keys, and adding it again would list it twice.
    if (!redokeys.contains(ctrly))
        redokeys << ctrly;
    redoaction->setShortcuts(redokeys);
    editmenu->addAction(undoaction);
    editmenu->addAction(redoaction);
    QMenu* modelmenu = new QMenu(QStringLiteral("&Model"), this);
    modelmenu->addAction(QStringLiteral("&Offset options..."), this, &MainWindow::openOffsetDialog);
    modelmenu->addAction(QStringLiteral("&Display units..."), this, &MainWindow::openUnitsDialog);
    modelmenu->addAction(
        QStringLiteral("&Reference Density..."), this, &MainWindow::referenceDensitySlot);
    modelmenu->addAction(QStringLiteral("&Earth's Field..."), this, &MainWindow::earthFieldSlot);
    modelmenu->addAction(QStringLiteral("&Fit Densities..."), this, &MainWindow::fitDensitiesSlot);
    modelmenu->addSeparator();
    // This is the dock's own action, so its check mark stays right when the dock is closed by its
    // title bar. It starts out with the dock's title as text, which is replaced for the mnemonic.
    QAction* bodiestoggle = bodiesdock->toggleViewAction();
    bodiestoggle->setText(QStringLiteral("&Bodies"));
    bodiestoggle->setObjectName(QStringLiteral("bodiesaction"));
    modelmenu->addAction(bodiestoggle);
    QMenu* addmenu = new QMenu(QStringLiteral("&Add"), this);
    addmenu->addAction(QStringLiteral("&Mass Item"), this, &MainWindow::createMassItemSlot);
    addmenu->addAction(
        QStringLiteral("&Observation Set"), this, &MainWindow::createObservationSetFileSlot);
    addmenu->addAction(QStringLiteral("&Cross Section"), this, &MainWindow::addCrossSectionSlot);
    QMenu* helpmenu = new QMenu(QStringLiteral("&Help"), this);
    helpmenu->addAction(QStringLiteral("&Help/About"), this, &MainWindow::helpSlot);
    for (QMenu* m : { filemenu, editmenu, modelmenu, addmenu, helpmenu })
        menuBar()->addMenu(m);
    // Has to stand between the menus and the toolbar: the window menu is inserted before the Help
    // menu, which must already be in the bar, and the toolbar below adds the mapaction created in
    // this call.
    addWorkspaceWindowing(helpmenu);

    auto tool = [this](const char* icon, const char* text, auto slot) {
        toolbar.addAction(QIcon(QString::fromLatin1(icon)), QString::fromLatin1(text), this, slot);
    };
    tool(":/new", "New Project", &MainWindow::newSlot);
    tool(":/save", "Save Project", &MainWindow::saveSlot);
    tool(":/open", "Open Project", &MainWindow::openSlot);
    toolbar.addSeparator();
    tool(":/units", "Display Units", &MainWindow::openUnitsDialog);
    tool(":/offset", "Offset Options", &MainWindow::openOffsetDialog);
    toolbar.addSeparator();
    tool(":/crosssection", "Add Cross Section/Profile", &MainWindow::addCrossSectionSlot);
    toolbar.addAction(mapaction);
    tool(":/observationset", "Add Observation Set", &MainWindow::createObservationSetFileSlot);
    toolbar.addSeparator();
    // One button for each entry of the kinds table, so a kind added there appears here too. The
    // kind is copied into the lambda, which runs long after the loop variable is gone.
    for (const bodykinds::KindEntry& k : bodykinds::entries())
        toolbar.addAction(QIcon(QString::fromLatin1(k.icon)), bodykinds::addText(k.kind), this,
            [this, kind = k.kind]() { createBodySlot(kind); });
    addToolBar(Qt::LeftToolBarArea, &toolbar);

    toolbar.setObjectName(QStringLiteral("toolbar"));
}

void MainWindow::connectProject()
{
    Project* p = &document;
    connect(p, &Project::savedChanged, this, &MainWindow::updateMainWindowTitle);
    connect(p, &Project::pathChanged, this, &MainWindow::updateMainWindowTitle);
    connect(p, &Project::offsetChanged, this, &MainWindow::updateOffsetLabel);
    // The display units may have changed.
    connect(p, &Project::viewsChanged, this, &MainWindow::updateOffsetLabel);
    // Section windows are opened by this signal, not by the code that adds a section.
    // addCrossSectionSlot counts on it having been handled by the time addSection returns.
    connect(p, &Project::sectionInserted, &sectionwindows, &SectionWindows::open);
    // Locating a missing file changes its set or its cloud.
    connect(p, &Project::observationSetChanged, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::bodyChanged, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::observationSetTaken, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::bodyRemoved, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::sectionAboutToBeRemoved, &sectionwindows, &SectionWindows::drop);
    connect(
        &sectionwindows, &SectionWindows::pointerTextChanged, this, &MainWindow::showPointerText);
    // An undo in the middle of a recorded edit would change what the step records.
    connect(p, &Project::bodyEditRecording, this, [this](bool recording) {
        // When recording ends, the state is asked of the stack again rather than simply set to
        // true, so an action with no step to take stays disabled.
        undoaction->setEnabled(!recording && document.undoStack()->canUndo());
        redoaction->setEnabled(!recording && document.undoStack()->canRedo());
    });
}

// The text is kept as well as shown: showPointerText puts it back when the pointer text ends, and
// updateMissingMessage compares it with its own to see whether that one still stands. An empty
// message clears the bar.
void MainWindow::showProjectMessage(const QString& message)
{
    projectmessage = message;
    if (message.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(message);
}

// Writes to the status bar directly when there is a text, so that projectmessage keeps what to
// return to. An empty text brings the project message back, or clears the bar if there is none.
void MainWindow::showPointerText(const QString& text)
{
    if (text.isEmpty())
        showProjectMessage(projectmessage);
    else
        statusBar()->showMessage(text);
}

// Collects the summary while a project is opening, so that openFromFile can show one message for
// the whole file, and shows it at once otherwise. The Log dock is brought up in both cases.
void MainWindow::reportProblem(const QString& summary)
{
    if (opening)
        openingproblems << summary;
    else
        showProjectMessage(summary);
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("consoledockwidget"))) {
        dock->show();
        dock->raise();
    }
    // Flushed before the view is asked to scroll, so that lines still waiting are in the model
    // when the view looks for the first new message. That search runs from a timer, after control
    // returns to the event loop.
    LogConsole::flush();
    if (auto* console = findChild<LogView*>(QStringLiteral("console")))
        console->showFirstNewMessage();
}

void MainWindow::updateMainWindowTitle()
{
    // The path is filled in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder. A changed project without a file reads "Tolvane: *New Project"; once saved, the
    // star goes and the path takes the place of the name.
    setWindowTitle(
        QStringLiteral("Tolvane: %0%1")
            .arg(document.isSaved() ? QString() : QStringLiteral("*"))
            .arg(document.path().isEmpty() ? QStringLiteral("New Project") : document.path()));
}

// Returns true when the caller may go on and drop the project: it was saved already, has just been
// saved, or the user discards the changes. Cancel, or closing the box, gives false, and the caller
// must then leave everything as it is.
bool MainWindow::maybeSave(const QString& informative)
{
    if (document.isSaved())
        return true;
    QMessageBox box(this);
    box.setText(QStringLiteral("You have unsaved work."));
    box.setInformativeText(informative);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // saveSlot returns nothing, so its success is read from the project's saved state
        // afterwards.
        saveSlot();
        // A cancelled file dialog or a failed write must not cost the user the model.
        return document.isSaved();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// The Quit action calls close, so it comes through this question too. An ignored event keeps the
// window open.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave(QStringLiteral("Do you want to save your project before exiting?")))
        event->accept();
    else
        event->ignore();
}

CrossSection* MainWindow::addCrossSectionSlot()
{
    // The new section's window is made by SectionWindows in answer to the project's signal, so it
    // is picked up as the last in the list. The result is null when there is no section window at
    // all.
    document.addSection();
    const std::vector<CrossSection*>& windows = sectionwindows.crossSections();
    return windows.empty() ? nullptr : windows.back();
}

// Bodies.

int MainWindow::currentBodyRow() const
{
    // The row is checked against the project's bodies as well as for validity, because callers use
    // it as an index into them. No current body gives -1, which each caller must test for.
    const QModelIndex current = massindexview.currentIndex();
    return current.isValid() && current.row() < int(document.bodies().size()) ? current.row() : -1;
}

void MainWindow::removeMassItemSlot()
{
    const int i = currentBodyRow();
    if (i < 0)
        document.markUnsaved();
    else
        document.removeBody(i);
}

void MainWindow::sendMassItemUpSlot()
{
    const int i = currentBodyRow();
    if (i < 0)
        document.markUnsaved();
    else
        document.moveBodyUp(i);
}

void MainWindow::sendMassItemDownSlot()
{
    const int i = currentBodyRow();
    if (i < 0)
        document.markUnsaved();
    else
        document.moveBodyDown(i);
}

void MainWindow::duplicateMassItemSlot()
{
    const int i = currentBodyRow();
    if (i < 0)
        document.markUnsaved();
    else
        document.duplicateBody(i);
}

// Observation sets.

void MainWindow::reloadObservationSetSlot()
{
    document.reloadObservationSet(currentObservationSet());
}

void MainWindow::removeObservationSetSlot()
{
    ObservationSet* set = currentObservationSet();
    if (!set) {
        document.markUnsaved();
        return;
    }
    // Asked before the removal, while the set can still be kept. A set that is not the anchor goes
    // without a question; for the anchor, closing the box counts as No and leaves the set where it
    // is.
    if (set == document.getOffsetAnchorSet()) {
        QMessageBox box;
        box.setText(QStringLiteral(
            "Your model's offset is currently anchored to this observation set. If you remove "
            "this observation set, a best-fit offset will be applied. (You can edit your offset "
            "parameters from Model->Offset options)"));
        box.setInformativeText(QStringLiteral("Remove this observation set?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            document.markUnsaved();
            return;
        }
    }
    document.removeObservationSet(set);
}

void MainWindow::calculateObservationSetGravityEffects()
{
    document.calculateObservationSetGravityEffects(currentObservationSet());
}

// Empties the window for another project or for destruction, without asking, so callers that can
// lose work call maybeSave first. What shows the project goes before its content: dialogs, tables,
// then the map. The lock is given up last, when nothing of the project is left here.
void MainWindow::clearApplication()
{
    // A missing-files dialog of the project being closed must not locate into the next one.
    for (MissingFilesDialog* dialog : findChildren<MissingFilesDialog*>())
        delete dialog;
    tables.closeAll();
    // The map belongs to the project; the next one brings its own.
    delete mapwindow;
    // The two calls bracket document.clear(), during which the project's sections go and the
    // section windows are still connected to its signals. They must stay paired around it.
    sectionwindows.beginClearing();
    document.clear();
    sectionwindows.endClearing();
    obsindexlist.forgetTakenRows();
    projectlock.release();
}

void MainWindow::createObservationSetFileSlot()
{
    // The flow object is a temporary that ends with this statement, so run has to finish its work
    // before it returns. The same goes for locate below.
    AddObservationSetFlow(&document, this).run();
}

void MainWindow::locateObservationSetSlot()
{
    AddObservationSetFlow(&document, this).locate(currentObservationSet());
}

void MainWindow::openObservationSetTable()
{
    openObservationSetTableFor(currentObservationSet());
}

void MainWindow::openObservationSetTableFor(ObservationSet* set)
{
    tables.open(set);
}

void MainWindow::outputGravityResultsFromIndex()
{
    saveGravityResultsFor(currentObservationSet());
}

void MainWindow::saveGravityResultsFor(ObservationSet* set)
{
    if (!set)
        return;
    // show returns at once, so the set can leave the model while the dialog is open. The
    // connection below has the dialog as its context and ends with it, so the captured pointer is
    // not used after the dialog is deleted.
    SaveResultsUI* dialog = new SaveResultsUI(this, set);
    // A set that leaves the model (kept by the undo stack, not deleted) has nothing to save.
    connect(&document, &Project::observationSetTaken, dialog, [dialog, set](ObservationSet* taken) {
        if (taken == set)
            dialog->close();
    });
    dialog->show();
}

void MainWindow::openOffsetDialog()
{
    OffsetUI dialog(this, &document);
    dialog.setSettings(document.offsetSettings());
    if (dialog.exec() == QDialog::Accepted) {
        // A manual offset that does not parse is logged but does not hold back the other settings,
        // which are applied all the same.
        if (!dialog.manualOffsetParses())
            logline(QStringLiteral("Manual gravity offset could not be parsed as a double."));
        document.changeOffsetSettings(dialog.settings(), false);
        return;
    }
    // Reached when the dialog is cancelled: the project's settings stay as they were, and the
    // offset is only refreshed.
    document.refreshOffset();
}

void MainWindow::createMassItemSlot()
{
    QDialog* chooser = new QDialog(this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setModal(true);
    createmassui.setupUi(chooser);
    // The body's editor runs while the chooser is still open; the chooser closes after it.
    for (const bodykinds::KindEntry& k : bodykinds::entries()) {
        // The button is looked up by the object name in the kinds table. A kind without a button
        // in the chooser is skipped here and can still be created from the toolbar, which lists
        // every entry.
        auto* button = chooser->findChild<QPushButton*>(QLatin1String(k.chooserbutton));
        if (!button)
            continue;
        connect(
            button, &QPushButton::clicked, this, [this, kind = k.kind]() { createBodySlot(kind); });
        // Slots run in the order they were connected, so this must stay after the connection to
        // createBodySlot. Closing also deletes the chooser, through WA_DeleteOnClose.
        connect(button, &QPushButton::clicked, chooser, &QDialog::close);
    }
    chooser->show();
}

void MainWindow::createBodySlot(BodyKind kind)
{
    const bodykinds::KindEntry* entry = bodykinds::find(kind);
    if (!entry)
        return;
    // The new item is handed to createBody together with its editor, which the project runs as
    // part of the creation. The editor's result decides whether the body is kept; false means the
    // user cancelled.
    MassItem* item = entry->create(&document);
    createBody(item, [this, item]() { return editBodySlot(item); });
}

QColor MainWindow::newBodyColor() const
{
    // One entry for each body, repeats included, so the palette sees how often a colour is in use
    // and not just that it is.
    std::vector<QColor> used;
    for (const MassItem* body : document.bodies())
        used.push_back(body->getColor());
    return bodypalette::next(used);
}

void MainWindow::createBody(MassItem* item, const std::function<bool()>& edit)
{
    // Chosen before the body joins the list; given inside the creation, so that a cancelled
    // body leaves the project as saved as it was.
    const QColor color = newBodyColor();
    document.createBody(item, [item, color, edit]() {
        item->setColor(color);
        // An empty edit function means there is no editor to cancel, so the body is accepted as it
        // was created.
        return edit ? edit() : true;
    });
}

bool MainWindow::runEditor(MassItem* item, const std::function<bool()>& edit)
{
    // The step is a named object so that it lasts until this function returns and spans the whole
    // run of the editor. A temporary would end before edit was called and would record none of the
    // changes.
    Project::BodyEdit step(&document, item, QStringLiteral("Edit %1"));
    return edit();
}

void MainWindow::editMassItemSlot()
{
    const int row = currentBodyRow();
    if (row >= 0)
        editBodySlot(document.bodies()[size_t(row)]);
}

// Both a new body's first edit and later edits come here. The result tells whether the editor was
// accepted; a null item, or a kind without an entry in the table, gives false with no editor
// opened.
bool MainWindow::editBodySlot(MassItem* item)
{
    const bodykinds::KindEntry* entry = item ? bodykinds::find(item->kind()) : nullptr;
    if (!entry)
        return false;
    return runEditor(item, [this, item, entry]() { return entry->edit(this, item, &document); });
}

void MainWindow::openUnitsDialog()
{
    if (unitsdialog::ask(this))
        document.displayUnitsChanged();
}

void MainWindow::addWorkspaceWindowing(QMenu* before)
{
    QMenu* windowmenu = workspacewindows::windowMenu(&workspace, this);
    workspacewindows::addReopenMenu(windowmenu, &document);
    mapaction = new QAction(QIcon(QStringLiteral(":/map")), QStringLiteral("&Map"), this);
    mapaction->setObjectName(QStringLiteral("mapaction"));
    mapaction->setToolTip(QStringLiteral("Map"));
    connect(mapaction, &QAction::triggered, this, &MainWindow::openMapView);
    // The menu is rebuilt each time it opens; the map comes first.
    auto addMap = [windowmenu, this]() {
        // Both insertions go before the same old first action, so a menu of A and B becomes Map,
        // separator, A, B. For an empty menu value(0) is null, and inserting before null appends,
        // which gives the map and the separator in the same order.
        QAction* first = windowmenu->actions().value(0);
        windowmenu->insertAction(first, mapaction);
        windowmenu->insertSeparator(first);
    };
    // Connected after the menu's own set-up, because slots run in connection order and the map has
    // to go in once the menu has been rebuilt. The direct call after it covers the time before the
    // first opening.
    connect(windowmenu, &QMenu::aboutToShow, this, addMap);
    addMap();
    menuBar()->insertMenu(before->menuAction(), windowmenu);
    // Windows larger than the work area, or moved out of it, stay reachable.
    workspace.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The map.

void MainWindow::openMapView()
{
    // There is one map at most, and a second request brings it to the front. Closing it deletes
    // the window, so this test relies on mapwindow becoming null when that happens.
    if (mapwindow) {
        mapwindow->show();
        workspace.setActiveSubWindow(mapwindow);
        return;
    }
    mapview = new MapView(&document);
    mapwindow = workspace.addSubWindow(mapview);
    mapwindow->setWindowTitle(QStringLiteral("Map"));
    mapwindow->setWindowIcon(QIcon(QStringLiteral(":/map")));
    mapwindow->setAttribute(Qt::WA_DeleteOnClose);
    // Done before the map window is shown and made active: connectMapView reads the active window
    // to find the current section, and once the map is active that window would be the map itself.
    connectMapView();
    mapwindow->show();
    workspacewindows::place(mapwindow, QSize(760, 600), &workspace);
    workspace.setActiveSubWindow(mapwindow);
}

void MainWindow::connectMapView()
{
    MapView* map = mapview;
    map->setSectionTitles([this](const SectionDefinition* section) {
        // As its window is titled.
        CrossSection* cs = crossSectionOf(section);
        // A section whose window is not open has no window title to borrow, so it gets the
        // project's label instead.
        return cs && cs->getWindow() ? cs->getWindow()->windowTitle()
                                     : Project::sectionLabel(*section);
    });
    auto activeSection = [this]() -> const SectionDefinition* {
        QMdiSubWindow* active = workspace.activeSubWindow();
        for (CrossSection* cs : sectionwindows.crossSections()) {
            if (cs->getWindow() == active)
                return cs->definition();
        }
        return nullptr;
    };
    map->setActiveSection(activeSection());
    // A null window means that none is active any more, and the map then keeps its section too.
    // Activating a window that is neither the map nor a section, such as a table, passes null on,
    // so the map has no active section.
    connect(&workspace, &QMdiArea::subWindowActivated, map, [map, activeSection](QMdiSubWindow* w) {
        // The map keeps showing the last section while it is itself the active window.
        if (w && w->widget() != map)
            map->setActiveSection(activeSection());
    });
    map->setSelectedBody(currentBodyRow());
    // The map is the context of this connection and of the one above, so both end when it is
    // deleted. A map opened later makes its own, and no handler is left with a pointer to the old
    // one.
    connect(massindexview.selectionModel(), &QItemSelectionModel::currentChanged, map,
        [map](const QModelIndex& current) {
            map->setSelectedBody(current.isValid() ? current.row() : -1);
        });
    // A click does not mark the body on the map directly. It sets the Mass Index's current row,
    // whose change comes back through the connection above, so the list, the Bodies dock and the
    // map agree. Setting the same row again signals no change, so this cannot go round in a loop.
    connect(map, &MapView::bodyClicked, this,
        [this](int row) { massindexview.setCurrentIndex(massindexmodel.index(row, 0)); });
    connect(map, &MapView::bodyDoubleClicked, this, [this](int row) {
        // The row is made current first, because editMassItemSlot edits whatever body is current.
        massindexview.setCurrentIndex(massindexmodel.index(row, 0));
        editMassItemSlot();
    });
    connect(map, &MapView::sectionDoubleClicked, this, [this](const SectionDefinition* section) {
        if (CrossSection* cs = crossSectionOf(section))
            workspace.setActiveSubWindow(cs->getWindow());
    });
    connect(map, &MapView::newSectionDrawn, this, &MainWindow::addSectionAlong);
    connect(map, &MapView::pointerTextChanged, this, &MainWindow::showPointerText);
}

void MainWindow::addSectionAlong(QPointF from, QPointF to)
{
    SectionDefinition settings;
    // The two drawn points are the section's ends, so automatic bounds are switched off for it.
    settings.automaticcrossbounds = false;
    settings.x1 = from.x();
    settings.y1 = from.y();
    settings.x2 = to.x();
    settings.y2 = to.y();
    document.addSection(settings);
}

void MainWindow::helpSlot()
{
    usagehelp::show(this);
}

namespace {

const QString projectfilter = QStringLiteral("Project files (*.gravproj)");

void warnNotOpened(QWidget* parent, const QString& file, const QString& reason)
{
    // Both texts are filled in by one arg call, so a file name that contains "%2" is left alone
    // rather than replaced by the reason.
    QMessageBox::warning(parent, QStringLiteral("Open Project"),
        QStringLiteral("The project %1 could not be opened: %2.").arg(file, reason));
}

// Read before the current project is cleared: a file that is not a project (or does not fit in
// memory) is refused with the reason, and the current project stays as it was.
bool isProjectFile(QWidget* parent, const QString& file, ProjectFile& records)
{
    // On success records holds the content of the file. The callers pass it on to openFromFile, so
    // the file is not read again after the current project has been cleared.
    QString reason;
    if (Project::readFile(file, records, &reason))
        return true;
    warnNotOpened(parent, file, reason);
    return false;
}

QString missingFilesText(const QString& project, int missing)
{
    // The third placeholder is just the plural ending: one missing file gives "survey.gravproj: 1
    // data file missing, see Log", and three give "3 data files missing".
    return QStringLiteral("%1: %2 data file%3 missing, see Log")
        .arg(project)
        .arg(missing)
        .arg(missing == 1 ? QString() : QStringLiteral("s"));
}

}

void MainWindow::newSlot()
{
    if (!maybeSave(
            QStringLiteral("Do you want to save your changes before starting a new project?")))
        return;
    clearApplication();
    // A new project starts with the offset of a new window, and the status bar says so; the
    // anchor of an offset may have been a set that is gone.
    document.applyOffsetSettings(OffsetSettings());
    // Comes after the offset settings are applied, so that a change they mark does not leave an
    // untouched new project looking unsaved.
    document.setSaved(true);
    // A null text tells updateMissingMessage that there is nothing to keep up to date. Without
    // this, a message about the old project's files could be counted anew against the new one.
    missingmessage = QString();
    showProjectMessage(QString());
}

void MainWindow::saveSlot()
{
    if (document.path().isEmpty())
        saveAsSlot();
    else
        saveToFile(document.path());
}

void MainWindow::saveAsSlot()
{
    QFileDialog dialog(this, QStringLiteral("Save Project As..."));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    // The ending is added unless the name has it already: "survey" becomes "survey.gravproj", and
    // "survey.txt" becomes "survey.txt.gravproj".
    if (!file.endsWith(QLatin1String(".gravproj")))
        file += QStringLiteral(".gravproj");
    // The list of recent projects and the lock change only after the file has been written. A
    // failed save leaves both as they were.
    if (!saveToFile(file))
        return;
    RecentProjects::remember(file);
    // The project lives at its new place now; a lock there is taken if free.
    projectlock.claimIfFree(file);
}

void MainWindow::openSlot()
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    // The current project stays until another is chosen and known to be a project.
    QFileDialog dialog(this, QStringLiteral("Open Project"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    ProjectFile records;
    if (!isProjectFile(this, file, records))
        return;
    // The point of no return: until here a cancelled dialog or an unreadable file leaves the
    // current project open.
    clearApplication();
    openChosenProject(file, &records);
}

// The shared last step of every way to open a project; callers with an earlier project have
// cleared it by now. records is null when the file has not been read yet, as for a command-line
// argument, and openFromFile then has the project read it.
void MainWindow::openChosenProject(const QString& file, ProjectFile* records)
{
    // Claimed before loading, so that no project is loaded without its lock having been settled.
    // When the claim is refused, the window stays without a project.
    if (!projectlock.claim(file, this))
        return;
    if (openFromFile(file, records))
        RecentProjects::remember(file);
    else
        projectlock.release();
}

void MainWindow::openRecentSlot(const QString& file)
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    ProjectFile records;
    // A listed file may have been moved or deleted since. It is refused here, while the current
    // project is still untouched.
    if (!isProjectFile(this, file, records))
        return;
    clearApplication();
    openChosenProject(file, &records);
}

void MainWindow::openArguments(const QStringList& arguments)
{
    // The first element is the program itself, so a file to open needs at least two. Further
    // arguments are ignored.
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return;
    // Relative to the folder the program was started in, before opening moves it.
    openChosenProject(QFileInfo(arguments.at(1)).absoluteFilePath());
}

bool MainWindow::saveToFile(QString file)
{
    QString error;
    if (!document.save(file, &error)) {
        QMessageBox::warning(this, QStringLiteral("Save Project"),
            QStringLiteral("The project could not be saved to %1.\n%2").arg(file, error));
        return false;
    }
    // Written only once the project itself is saved, so a failed save does not leave a window
    // state beside a file it does not match. Its outcome does not change the result.
    saveWindowStateBeside(*this, file);
    return true;
}

bool MainWindow::openFromFile(QString file, ProjectFile* records)
{
    // The number of section windows from before the opening tells restoreWindowState where this
    // file's sections begin in the list.
    const int before = int(sectionwindows.crossSections().size());
    QString error;
    sectionwindows.beginOpening();
    // From here until it is reset, reportProblem collects summaries instead of showing them one
    // after another. The old ones are cleared first, so that the count below is for this file
    // alone.
    opening = true;
    openingproblems.clear();
    // Records read earlier are moved into the project, so the caller's copy is used up afterwards,
    // whatever the result. Without them the project reads the file itself and gives its reason in
    // error.
    const bool opened
        = records ? document.open(file, std::move(*records)) : document.open(file, &error);
    opening = false;
    sectionwindows.endOpening();
    // One summary for the opening: the problem, or how many files had one.
    if (openingproblems.size() == 1)
        showProjectMessage(openingproblems.first());
    else if (openingproblems.size() > 1)
        showProjectMessage(QStringLiteral("%1: %2 files read with problems, see Log")
                               .arg(QFileInfo(file).fileName())
                               .arg(openingproblems.size()));
    else if (opened)
        showProjectMessage(QString());
    openingproblems.clear();
    if (!opened) {
        warnNotOpened(this, file, error);
        return false;
    }
    // Shown only when no problem has taken the status bar, since a problem with the data matters
    // more than this note.
    if (document.isFromNewerVersion() && projectmessage.isEmpty())
        showProjectMessage(QStringLiteral(
            "This project was written by a newer Tolvane; lines it does not know are kept."));
    // Read after the opening, because the number of section windows it is given includes those the
    // file has just created.
    const WindowState state
        = readWindowStateBeside(this, file, int(sectionwindows.crossSections().size()));
    // opening is false again by now, so reportProblem puts this text straight into the status bar,
    // in place of what the opening left there. The project's name is kept so that
    // updateMissingMessage can word the message anew.
    if (const int missing = MissingFilesDialog::openFor(this, &document, file)) {
        missingproject = QFileInfo(file).fileName();
        missingmessage = missingFilesText(missingproject, missing);
        reportProblem(missingmessage);
    }
    logLines(state.log);
    // Comes last, when the section windows that the state describes exist.
    restoreWindowState(*this, state, before);
    return true;
}

void MainWindow::updateMissingMessage()
{
    // Null means that no message is being watched. While one is, each change to a set or a body
    // counts the missing files again: two missing and one located turns "2 data files" into "1
    // data file", and at none the bar is cleared.
    if (missingmessage.isNull())
        return;
    // Another message has taken the status bar's place since.
    if (projectmessage != missingmessage) {
        // Watching ends for good here, until another opening finds files missing, so a later
        // change cannot overwrite the newer message.
        missingmessage = QString();
        return;
    }
    const int missing = MissingFilesDialog::missingEntries(&document).size();
    if (missing == 0) {
        missingmessage = QString();
        showProjectMessage(QString());
        return;
    }
    missingmessage = missingFilesText(missingproject, missing);
    showProjectMessage(missingmessage);
}

void MainWindow::updateOffsetLabel()
{
    // The project's signals are connected before the label is created, so an early one can arrive
    // when there is nothing to write to.
    if (offsetlabel)
        offsetlabel->setText(QStringLiteral("Offset ")
            + OffsetUI::offsetInUseText(document.gravityOffset(), document.getOffsetType()));
}

void MainWindow::referenceDensitySlot()
{
    // The dialog gets the project, and its result is not looked at, so whatever it changes it has
    // to apply itself. The slots for the Earth's field and the density fit work the same way.
    ReferenceDensityUI dialog(this, &document);
    dialog.exec();
}

void MainWindow::earthFieldSlot()
{
    EarthFieldUI dialog(this, &document);
    dialog.exec();
}

void MainWindow::fitDensitiesSlot()
{
    DensityFitUI dialog(this, &document);
    dialog.exec();
}
