#include "app/mainwindow.h"
#include "app/bodypalette.h"
#include "app/densityfitui.h"
#include "app/iconcachingstyle.h"
#include "app/importdialog.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/massindexitemdelegate.h"
#include "app/missingfilesdialog.h"
#include "app/observationlistitem.h"
#include "app/observationsetquestions.h"
#include "app/observationsettable.h"
#include "app/offsetui.h"
#include "app/progressstatus.h"
#include "app/saveresultsui.h"
#include "app/unitsdialog.h"
#include "app/usagehelp.h"
#include "app/windowstate.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/editsphereitemui.h"
#include "editors/pathtypequestion.h"
#include "map/mapview.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/displayname.h"
#include "model/logsink.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/projectmodel.h"
#include "project/windowstatefile.h"
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QUndoView>
#include <QVBoxLayout>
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
    , toolbar(QStringLiteral("Toolbar"), this)
{
    initResources();
    IconCachingStyle::install();
    setCentralWidget(&workspace);
    setWindowIcon(QIcon(QStringLiteral(":/smoothicons2.icns")));
    Units::setGravityDisplayUnit(Units::MGAL);
    setDockNestingEnabled(true);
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
    document.calculateGravityOffset();
    buildWelcome();
}

MainWindow::~MainWindow()
{
    // The work area's welcome goes with the widgets; the project's last signals must not reach it.
    welcome = nullptr;
    clearApplication();
    // Closed section and table windows are normally deleted by the event loop; delete them now,
    // while the project they report back to still exists.
    qDeleteAll(workspace.subWindowList());
    // The console belongs to the dock, which goes with the window; nothing may log into it after.
    LogConsole::dropPending();
    LogConsole::setConsole(nullptr);
    LogConsole::setProblemHandler(nullptr);
    delete massindexview.itemDelegate();
}

void MainWindow::buildDocks()
{
    massindexview.setModel(&massindexmodel);
    massindexview.setItemDelegate(new MassIndexItemDelegate());
    QDockWidget* massdock = new QDockWidget(QStringLiteral("Mass Index"), this);
    massdock->setWidget(&massindexview);
    massdock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, massdock);
    massindexview.setViewMode(QListView::ListMode);
    massindexview.setContextMenuPolicy(Qt::ActionsContextMenu);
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
    // Every set is recomputed whenever a body changes, so a manual recalculation is never needed;
    // the action exists but is not offered in the menu.
    QAction* recalc = new QAction(QStringLiteral("Recalculate gravity effects"), &obsindexlist);
    connect(recalc, &QAction::triggered, this, &MainWindow::calculateObservationSetGravityEffects);

    LogView* console = new LogView();
    console->setObjectName(QStringLiteral("console"));
    console->logModel()->append({ QStringLiteral("Tolvane. Beginning log.\n") }, { LogSink::Note });
    QDockWidget* consoledock = new QDockWidget(QStringLiteral("Log"), this);
    consoledock->setWidget(console);
    addDockWidget(Qt::BottomDockWidgetArea, consoledock);
    consoledock->hide();
    LogConsole::setConsole(console);
    LogConsole::setProblemHandler([this](const QString& summary) { reportProblem(summary); });

    auto* undoview = new QUndoView(document.undoStack());
    undoview->setObjectName(QStringLiteral("undoview"));
    undoview->setEmptyLabel(QStringLiteral("<no edit>"));
    QDockWidget* undodock = new QDockWidget(QStringLiteral("Undo History"), this);
    undodock->setObjectName(QStringLiteral("undodockwidget"));
    undodock->setWidget(undoview);
    addDockWidget(Qt::RightDockWidgetArea, undodock);
    undodock->hide();

    workspace.setObjectName(QStringLiteral("workspace"));
    massindexview.setObjectName(QStringLiteral("massindexview"));
    massdock->setObjectName(QStringLiteral("massdockwidget"));
    obsdock->setObjectName(QStringLiteral("obsdockwidget"));
    consoledock->setObjectName(QStringLiteral("consoledockwidget"));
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
    connect(recentmenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    filemenu->addAction(QStringLiteral("&Quit"), this, &MainWindow::close, QKeySequence::Quit);
    QMenu* editmenu = new QMenu(QStringLiteral("&Edit"), this);
    undoaction = document.undoStack()->createUndoAction(this, QStringLiteral("&Undo"));
    undoaction->setShortcuts(QKeySequence::Undo);
    redoaction = document.undoStack()->createRedoAction(this, QStringLiteral("&Redo"));
    // Ctrl+Y as well as the platform's own redo keys, as most programs take it.
    QList<QKeySequence> redokeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence ctrly(Qt::CTRL + Qt::Key_Y);
    if (!redokeys.contains(ctrly))
        redokeys << ctrly;
    redoaction->setShortcuts(redokeys);
    editmenu->addAction(undoaction);
    editmenu->addAction(redoaction);
    QMenu* modelmenu = new QMenu(QStringLiteral("&Model"), this);
    modelmenu->addAction(QStringLiteral("&Offset options..."), this, &MainWindow::openOffsetDialog);
    modelmenu->addAction(QStringLiteral("&Display units..."), this, &MainWindow::openUnitsDialog);
    modelmenu->addAction(QStringLiteral("&Fit Densities..."), this, &MainWindow::fitDensitiesSlot);
    QMenu* addmenu = new QMenu(QStringLiteral("&Add"), this);
    addmenu->addAction(QStringLiteral("&Mass Item"), this, &MainWindow::createMassItemSlot);
    addmenu->addAction(
        QStringLiteral("&Observation Set"), this, &MainWindow::createObservationSetFileSlot);
    addmenu->addAction(QStringLiteral("&Cross Section"), this, &MainWindow::addCrossSectionSlot);
    QMenu* helpmenu = new QMenu(QStringLiteral("&Help"), this);
    helpmenu->addAction(QStringLiteral("&Help/About"), this, &MainWindow::helpSlot);
    for (QMenu* m : { filemenu, editmenu, modelmenu, addmenu, helpmenu })
        menuBar()->addMenu(m);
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
    tool(":/sphere24.1", "Add Sphere", &MainWindow::createSphereItemSlot);
    tool(":/cylinder24.1", "Add Cylinder", &MainWindow::createCylinderItemSlot);
    tool(":/prism24.1", "Add Polygon Prism", &MainWindow::createPolygonPrismItemSlot);
    tool(":/cloud24.1", "Add Point Cloud", &MainWindow::createCloudItemSlot);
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
    connect(p, &Project::sectionInserted, this, &MainWindow::openSectionWindow);
    // Locating a missing file changes its set or its cloud.
    connect(p, &Project::observationSetChanged, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::bodyChanged, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::observationSetTaken, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::bodyRemoved, this, &MainWindow::updateMissingMessage);
    connect(p, &Project::sectionAboutToBeRemoved, this, &MainWindow::dropSectionWindow);
    // An undo in the middle of a recorded edit would change what the step records.
    connect(p, &Project::bodyEditRecording, this, [this](bool recording) {
        undoaction->setEnabled(!recording && document.undoStack()->canUndo());
        redoaction->setEnabled(!recording && document.undoStack()->canRedo());
    });
}

void MainWindow::reportProblem(const QString& summary)
{
    statusBar()->showMessage(summary);
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("consoledockwidget"))) {
        dock->show();
        dock->raise();
    }
    LogConsole::flush();
    if (auto* console = findChild<LogView*>(QStringLiteral("console")))
        console->showFirstNewMessage();
}

void MainWindow::updateMainWindowTitle()
{
    setWindowTitle(
        QStringLiteral("Tolvane: %0%1")
            .arg(document.isSaved() ? QString() : QStringLiteral("*"))
            .arg(document.path().isEmpty() ? QStringLiteral("New Project") : document.path()));
}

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
        saveSlot();
        // A cancelled file dialog or a failed write must not cost the user the model.
        return document.isSaved();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave(QStringLiteral("Do you want to save your project before exiting?")))
        event->accept();
    else
        event->ignore();
}

// The project's views.

void MainWindow::openSectionWindow(SectionDefinition* section)
{
    CrossSection* cs = new CrossSection(&document, section, nullptr);
    // In the order of the project's list, which a reopened section rejoins where it was.
    const size_t index = size_t(std::max(document.indexOfSection(section), 0));
    crosssections.insert(crosssections.begin() + std::min(index, crosssections.size()), cs);
    QMdiSubWindow* window = workspace.addSubWindow(cs);
    cs->setWindow(window);
    connect(cs, &CrossSection::pointerTextChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    if (mapview)
        connect(cs, &CrossSection::updated, mapview, qOverload<>(&QWidget::update));
    connect(cs, &QObject::destroyed, this, [this, cs]() {
        crosssections.erase(
            std::remove(crosssections.begin(), crosssections.end(), cs), crosssections.end());
    });
    // A window shown in a visible work area is placed by QMdiArea against every window already
    // there, and a window shown becomes the active one, which QMdiArea announces to every other
    // window: for the sections of a project both grow with the square of their number. Past the
    // first few, the project's windows are made with the area hidden, put on a cascade here, and
    // shown disabled (a disabled window is not activated); openFromFile enables them and
    // activates the last one when the project is open.
    constexpr int placedbyarea = 8;
    const int made = int(crosssections.size()) - 1;
    const bool held = openingproject && made >= placedbyarea;
    if (held) {
        if (workspace.isVisible())
            workspace.hide();
        window->setEnabled(false);
        heldwindows.push_back(window);
        constexpr int step = 24;
        const int k = (made - placedbyarea) % 16;
        window->move(step * k, step * k);
    }
    window->show();
    // Room for the controls and both panes, within the work area; a section that comes back
    // takes the place its window had.
    workspacewindows::place(window, QSize(1000, 760), &workspace);
    closedwindows.erase(std::remove_if(closedwindows.begin(), closedwindows.end(),
                            [](const ClosedWindow& c) { return c.section.expired(); }),
        closedwindows.end());
    for (const ClosedWindow& c : closedwindows) {
        if (c.section.lock().get() == section) {
            window->setGeometry(c.geometry);
            cs->restoreSplitter(c.splitter);
        }
    }
    cs->syncUI();
    cs->updateCrossSection();
}

void MainWindow::dropSectionWindow(SectionDefinition* section)
{
    for (CrossSection* cs : crosssections) {
        if (cs->definition() == section && cs->getWindow())
            closedwindows.push_back({ document.sectionShared(section), cs->getWindow()->geometry(),
                cs->saveSplitter() });
    }
    crosssections.erase(std::remove_if(crosssections.begin(), crosssections.end(),
                            [section](CrossSection* cs) { return cs->definition() == section; }),
        crosssections.end());
}

CrossSection* MainWindow::addCrossSectionSlot()
{
    document.addSection();
    return crosssections.empty() ? nullptr : crosssections.back();
}

// Bodies.

int MainWindow::currentBodyRow() const
{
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

void MainWindow::clearApplication()
{
    // A missing-files dialog of the project being closed must not locate into the next one.
    for (MissingFilesDialog* dialog : findChildren<MissingFilesDialog*>())
        delete dialog;
    tables.closeAll();
    // The map belongs to the project; the next one brings its own.
    delete mapwindow;
    document.clear();
    obsindexlist.forgetTakenRows();
    projectlock.reset();
}

namespace {

// Asks for one existing file; empty when the dialog was cancelled.
QString chooseFile(QWidget* parent, const QString& caption, QFileDialog::FileMode mode)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(mode);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void showRefusal(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("refusalbox"));
    box.exec();
}

}

// Reads file as an observation set without a word to the log, and tells how it went.
static ReadResult readsSilently(
    const QString& file, Units::GravityUnit gravity, Units::DistanceUnit distance)
{
    LogSink* sink = LogSink::installed();
    LogSink::install(nullptr);
    const ReadResult result = ObservationSet(file, gravity, distance, nullptr).lastRead();
    LogSink::install(sink);
    return result;
}

void MainWindow::createObservationSetFileSlot()
{
    const QString file
        = chooseFile(this, QStringLiteral("Open Observation Set"), QFileDialog::ExistingFiles);
    if (file.isEmpty())
        return;
    const QString title = QStringLiteral("Observation set not added");
    // Before any question about the file: a file that cannot be read is refused at once.
    const ReadResult check = ReadResult::checkFile(file);
    if (check.refused) {
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.").arg(file, check.reason));
        return;
    }
    if (ObservationSet* loaded = document.observationSetForFile(file)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Observation set already loaded"),
            QStringLiteral("%1 is already loaded as the observation set \"%2\".")
                .arg(file, DisplayName::cut(loaded->getName(), DisplayName::listlimit)),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setInformativeText(QStringLiteral("Load it again as another set?"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    if (!isNativeObservationFile(file)) {
        importObservationFile(file);
        return;
    }
    // The file is read before the questions, so that only a file that will be taken is asked
    // about. Its content, not the units, decides a refusal: in mGal and feet every value is at
    // its smallest in SI, so no line is out of range here that would be in range otherwise.
    if (readsSilently(file, Units::MGAL, Units::FOOT).refused) {
        // Read once more with the log, which then has the reason and the lines.
        ObservationSet refused(file, Units::MPS2, Units::METER, &document);
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.")
                .arg(file, refused.lastRead().reason));
        return;
    }
    const ObservationSetAnswers answers
        = askObservationSetQuestions(this, file, !document.path().isEmpty());
    if (!answers.accepted)
        return;
    auto* set = new ObservationSet(file, answers.gravity, answers.distance, &document);
    set->setSourceFile(answers.source);
    if (set->lastRead().refused) {
        const QString reason = set->lastRead().reason;
        delete set;
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.").arg(file, reason));
        return;
    }
    document.addObservationSetStep(set);
}

void MainWindow::importObservationFile(const QString& file)
{
    const QString title = QStringLiteral("Observation set not added");
    ImportDialog dialog(file, guessImportRecipe(file), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ImportRecipe recipe = dialog.recipe();
    std::vector<ObservationSet*> sets = importObservationSets(file, recipe, &document);
    QStringList refused;
    for (auto it = sets.begin(); it != sets.end();) {
        if ((*it)->lastRead().refused) {
            refused << (*it)->lastRead().reason;
            delete *it;
            it = sets.erase(it);
        } else {
            ++it;
        }
    }
    if (sets.empty()) {
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.")
                .arg(file, refused.value(0, QStringLiteral("it holds no station"))));
        return;
    }
    // Asked only about a file that gave stations.
    QString source = file;
    if (!document.path().isEmpty()
        && PathTypeQuestion::askRelativePath(this, PathTypeQuestion::ObservationFile))
        source = QDir(QDir::currentPath()).relativeFilePath(file);
    for (ObservationSet* set : sets)
        set->setSourceFile(source);
    document.addObservationSetsStep(sets,
        QStringLiteral("Import %1")
            .arg(DisplayName::cut(QFileInfo(file).fileName(), DisplayName::listlimit)));
}

void MainWindow::locateObservationSetSlot()
{
    ObservationSet* set = currentObservationSet();
    if (!set)
        return;
    const QString chosen
        = chooseFile(this, QStringLiteral("Locate Observation Set"), QFileDialog::ExistingFile);
    if (chosen.isEmpty())
        return;
    QString file = chosen;
    if (!document.path().isEmpty()
        && PathTypeQuestion::askRelativePath(this, PathTypeQuestion::ObservationFile))
        file = QDir(QDir::currentPath()).relativeFilePath(chosen);
    const ReadResult result = document.locateObservationSet(set, file);
    if (result.refused)
        showRefusal(this, QStringLiteral("Observation set not located"),
            QStringLiteral("%1 could not be read for the observation set \"%2\": %3.")
                .arg(
                    chosen, DisplayName::cut(set->label(), DisplayName::listlimit), result.reason));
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
        if (!dialog.manualOffsetParses())
            logline(QStringLiteral("Manual gravity offset could not be parsed as a double."));
        document.changeOffsetSettings(dialog.settings(), false);
        return;
    }
    document.refreshOffset();
}

void MainWindow::createMassItemSlot()
{
    QDialog* chooser = new QDialog(this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setModal(true);
    createmassui.setupUi(chooser);
    // The body's editor runs while the chooser is still open; the chooser closes after it.
    const struct
    {
        QPushButton* button;
        void (MainWindow::*slot)();
    } buttons[] = {
        { createmassui.createSphere, &MainWindow::createSphereItemSlot },
        { createmassui.createCylinder, &MainWindow::createCylinderItemSlot },
        { createmassui.createCloud, &MainWindow::createCloudItemSlot },
        { createmassui.createPolygonPrism, &MainWindow::createPolygonPrismItemSlot },
    };
    for (const auto& b : buttons) {
        connect(b.button, &QPushButton::clicked, this, b.slot);
        connect(b.button, &QPushButton::clicked, chooser, &QDialog::close);
    }
    chooser->show();
}

void MainWindow::createSphereItemSlot()
{
    SphereItem* item = new SphereItem(&document);
    createBody(item, [this, item]() { return editSphereItemSlot(item); });
}

void MainWindow::createCylinderItemSlot()
{
    CylinderItem* item = new CylinderItem(&document);
    createBody(item, [this, item]() { return editCylinderItemSlot(item); });
}

void MainWindow::createPolygonPrismItemSlot()
{
    PolygonPrismItem* item = new PolygonPrismItem(&document);
    createBody(item, [this, item]() { return editPolygonPrismItemSlot(item); });
}

void MainWindow::createCloudItemSlot()
{
    CloudItem* item = new CloudItem(&document);
    createBody(item, [this, item]() { return editCloudItemSlot(item); });
}

QColor MainWindow::newBodyColor() const
{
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
        return edit ? edit() : true;
    });
}

bool MainWindow::runEditor(MassItem* item, const std::function<bool()>& edit)
{
    Project::BodyEdit step(&document, item, QStringLiteral("Edit %1"));
    return edit();
}

void MainWindow::editMassItemSlot()
{
    const int row = currentBodyRow();
    if (row < 0)
        return;
    MassItem* item = document.bodies()[size_t(row)];
    switch (item->kind()) {
    case BodyKind::Sphere:
        editSphereItemSlot(static_cast<SphereItem*>(item));
        break;
    case BodyKind::Cylinder:
        editCylinderItemSlot(static_cast<CylinderItem*>(item));
        break;
    case BodyKind::PolygonPrism:
        editPolygonPrismItemSlot(static_cast<PolygonPrismItem*>(item));
        break;
    case BodyKind::Cloud:
        editCloudItemSlot(static_cast<CloudItem*>(item));
        break;
    }
}

bool MainWindow::editSphereItemSlot(SphereItem* item)
{
    return runEditor(item, [this, item]() {
        EditSphereItemUI dialog(this, item);
        dialog.setModal(true);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool MainWindow::editCylinderItemSlot(CylinderItem* item)
{
    return runEditor(item, [this, item]() {
        EditCylinderItemUI dialog(this, item, &document);
        dialog.setModal(true);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool MainWindow::editPolygonPrismItemSlot(PolygonPrismItem* item)
{
    return runEditor(item, [this, item]() {
        EditPolygonPrismItemUI dialog(this, item, &document);
        dialog.setModal(true);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool MainWindow::editCloudItemSlot(CloudItem* item)
{
    return runEditor(item, [this, item]() {
        EditCloudItemUI dialog(this, item, &document);
        dialog.setModal(true);
        return dialog.exec() == QDialog::Accepted;
    });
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
        QAction* first = windowmenu->actions().value(0);
        windowmenu->insertAction(first, mapaction);
        windowmenu->insertSeparator(first);
    };
    connect(windowmenu, &QMenu::aboutToShow, this, addMap);
    addMap();
    menuBar()->insertMenu(before->menuAction(), windowmenu);
    // Windows larger than the work area, or moved out of it, stay reachable.
    workspace.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The map.

CrossSection* MainWindow::crossSectionOf(const SectionDefinition* section) const
{
    for (CrossSection* cs : crosssections) {
        if (cs->definition() == section)
            return cs;
    }
    return nullptr;
}

void MainWindow::openMapView()
{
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
    connectMapView();
    mapwindow->show();
    workspacewindows::place(mapwindow, QSize(760, 600), &workspace);
    workspace.setActiveSubWindow(mapwindow);
}

void MainWindow::connectMapView()
{
    MapView* map = mapview;
    map->setSectionTitles([this](const SectionDefinition* section) {
        // Every section window has the same title; the set it shows tells them apart.
        CrossSection* cs = crossSectionOf(section);
        const QString title = cs && cs->getWindow() ? cs->getWindow()->windowTitle() : QString();
        return title.isEmpty()
            ? Project::sectionLabel(*section)
            : QStringLiteral("%1: %2").arg(title, Project::sectionLabel(*section));
    });
    auto activeSection = [this]() -> const SectionDefinition* {
        QMdiSubWindow* active = workspace.activeSubWindow();
        for (CrossSection* cs : crosssections) {
            if (cs->getWindow() == active)
                return cs->definition();
        }
        return nullptr;
    };
    map->setActiveSection(activeSection());
    connect(&workspace, &QMdiArea::subWindowActivated, map, [map, activeSection](QMdiSubWindow* w) {
        // The map keeps showing the last section while it is itself the active window.
        if (w && w->widget() != map)
            map->setActiveSection(activeSection());
    });
    map->setSelectedBody(currentBodyRow());
    connect(massindexview.selectionModel(), &QItemSelectionModel::currentChanged, map,
        [map](const QModelIndex& current) {
            map->setSelectedBody(current.isValid() ? current.row() : -1);
        });
    connect(map, &MapView::bodyClicked, this,
        [this](int row) { massindexview.setCurrentIndex(massindexmodel.index(row, 0)); });
    connect(map, &MapView::bodyDoubleClicked, this, [this](int row) {
        massindexview.setCurrentIndex(massindexmodel.index(row, 0));
        editMassItemSlot();
    });
    connect(map, &MapView::sectionDoubleClicked, this, [this](SectionDefinition* section) {
        if (CrossSection* cs = crossSectionOf(section))
            workspace.setActiveSubWindow(cs->getWindow());
    });
    connect(map, &MapView::sectionMoved, this, [this](SectionDefinition* section) {
        if (CrossSection* cs = crossSectionOf(section))
            cs->syncUI();
    });
    connect(map, &MapView::newSectionDrawn, this, &MainWindow::addSectionAlong);
    connect(map, &MapView::pointerTextChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    // A line typed into a section window, or a window's new title, shows on the map.
    for (CrossSection* cs : crosssections)
        connect(cs, &CrossSection::updated, map, qOverload<>(&QWidget::update));
}

void MainWindow::addSectionAlong(QPointF from, QPointF to)
{
    SectionDefinition* section = document.addSection();
    if (!section)
        return;
    section->automaticcrossbounds = false;
    section->x1 = from.x();
    section->y1 = from.y();
    section->x2 = to.x();
    section->y2 = to.y();
    if (CrossSection* cs = crossSectionOf(section))
        cs->syncUI();
    if (mapview)
        mapview->update();
}

void MainWindow::helpSlot()
{
    usagehelp::show(this);
}

namespace {

const QString projectfilter = QStringLiteral("Project files (*.gravproj)");

QString missingFilesText(const QString& project, int missing)
{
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
    document.setSaved(true);
    statusBar()->clearMessage();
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
    if (!file.endsWith(QLatin1String(".gravproj")))
        file += QStringLiteral(".gravproj");
    if (!saveToFile(file))
        return;
    rememberProject(file);
    // The project lives at its new place now; a lock there is taken if free.
    auto lock = std::make_unique<QLockFile>(lockFilePath(file));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        projectlock = std::move(lock);
}

void MainWindow::openSlot()
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    clearApplication();
    QFileDialog dialog(this, QStringLiteral("Open Project"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(projectfilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openChosenProject(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

void MainWindow::openChosenProject(const QString& file)
{
    if (!claimProject(file))
        return;
    if (openFromFile(file))
        rememberProject(file);
    else
        projectlock.reset();
}

void MainWindow::openRecentSlot(const QString& file)
{
    if (!maybeSave(QStringLiteral("Do you want to save your work before opening another project?")))
        return;
    clearApplication();
    openChosenProject(file);
}

void MainWindow::openArguments(const QStringList& arguments)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return;
    // Relative to the folder the program was started in, before opening moves it.
    openChosenProject(QFileInfo(arguments.at(1)).absoluteFilePath());
}

QString MainWindow::lockFilePath(const QString& file)
{
    const QFileInfo info(file);
    return info.absoluteDir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

bool MainWindow::claimProject(const QString& file)
{
    projectlock.reset();
    auto lock = std::make_unique<QLockFile>(lockFilePath(file));
    // A lock is stale only once its program has gone, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        projectlock = std::move(lock);
        return true;
    }
    // A folder where no lock can be written (read-only media) is no reason to refuse.
    if (lock->error() != QLockFile::LockFailedError)
        return true;
    qint64 pid = 0;
    QString host, application;
    lock->getLockInfo(&pid, &host, &application);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Project already open"),
        QStringLiteral("%1 is open in another Tolvane (process %2 on %3). Saving it in both would "
                       "lose the changes of one of them.")
            .arg(file)
            .arg(pid)
            .arg(host.isEmpty() ? QStringLiteral("this computer") : host),
        QMessageBox::Open | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("projectlockbox"));
    box.setInformativeText(QStringLiteral("Open it here as well?"));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Open;
}

namespace {

// The user's settings of this program, outside every project: only the recent projects.
const QString recentorganization = QStringLiteral("Tolvane");
const QString recentapplication = QStringLiteral("Tolvane");
const QString recentkey = QStringLiteral("recentprojects");

}

QStringList MainWindow::recentProjects()
{
    QSettings settings(recentorganization, recentapplication);
    QStringList recent = settings.value(recentkey).toStringList();
    recent.removeAll(QString());
    return QStringList(recent.mid(0, maxrecent));
}

void MainWindow::rememberProject(const QString& file)
{
    QStringList recent = recentProjects();
    recent.removeAll(file);
    recent.prepend(file);
    QSettings settings(recentorganization, recentapplication);
    settings.setValue(recentkey, QVariant(QStringList(recent.mid(0, maxrecent))));
}

void MainWindow::fillRecentMenu()
{
    recentmenu->clear();
    const QStringList recent = recentProjects();
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        QAction* action = recentmenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        action->setToolTip(file);
        action->setStatusTip(file);
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] { openRecentSlot(file); });
    }
    recentmenu->setEnabled(!recent.isEmpty());
}

bool MainWindow::saveToFile(QString file)
{
    QString error;
    if (!document.save(file, &error)) {
        QMessageBox::warning(this, QStringLiteral("Save Project"),
            QStringLiteral("The project could not be saved to %1.\n%2").arg(file, error));
        return false;
    }
    const QString ini = windowStatePath(file);
    if (!writeWindowState(ini, savedWindowState(*this)))
        logline(QStringLiteral("Could not save the window state to %1").arg(ini));
    return true;
}

bool MainWindow::openFromFile(QString file)
{
    const int before = int(crosssections.size());
    QString error;
    openingproject = true;
    const bool opened = document.open(file, &error);
    openingproject = false;
    if (workspace.isHidden())
        workspace.show();
    if (!heldwindows.empty()) {
        for (const QPointer<QMdiSubWindow>& window : heldwindows) {
            if (window)
                window->setEnabled(true);
        }
        if (heldwindows.back())
            workspace.setActiveSubWindow(heldwindows.back());
        heldwindows.clear();
    }
    if (!opened) {
        QMessageBox::warning(this, QStringLiteral("Open Project"),
            QStringLiteral("The project %1 could not be opened: %2.").arg(file, error));
        return false;
    }
    if (document.isFromNewerVersion())
        statusBar()->showMessage(QStringLiteral(
            "This project was written by a newer Tolvane; lines it does not know are kept."));
    // The window state is only a convenience: one that cannot be read leaves the windows where
    // they are, but the user hears why.
    const QString ini = windowStatePath(file);
    const ReadResult inicheck = ReadResult::checkFile(ini);
    if (QFileInfo::exists(ini) && inicheck.refused)
        QMessageBox::warning(this, QStringLiteral("Open Project"),
            QStringLiteral("The window state %1 was not read: %2.").arg(ini, inicheck.reason));
    const WindowState state = inicheck.refused
        ? WindowState()
        : readWindowState(ini, int(crosssections.size()), keptDocks());
    if (const int missing = MissingFilesDialog::openFor(this, &document, file)) {
        missingproject = QFileInfo(file).fileName();
        missingmessage = missingFilesText(missingproject, missing);
        reportProblem(missingmessage);
    }
    logLines(state.log);
    restoreWindowState(*this, state, before);
    return true;
}

QString MainWindow::exampleProject()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates { dir + QStringLiteral("/examples"),
        dir + QStringLiteral("/../examples"), dir + QStringLiteral("/../share/tolvane/examples"),
        QStringLiteral(TOLVANE_EXAMPLES_DIR) };
    for (const QString& folder : candidates) {
        const QString file = QDir(folder).filePath(QStringLiteral("channel.gravproj"));
        if (QFileInfo(file).isFile())
            return QFileInfo(file).canonicalFilePath();
    }
    return QString();
}

void MainWindow::buildWelcome()
{
    welcome = new QWidget(workspace.viewport());
    welcome->setObjectName(QStringLiteral("welcome"));
    auto* layout = new QVBoxLayout(welcome);
    auto* title = new QLabel(QStringLiteral("<h2>Tolvane</h2>"));
    layout->addWidget(title);
    auto* example = new QPushButton(QStringLiteral("Open the example project"));
    example->setObjectName(QStringLiteral("openexample"));
    connect(example, &QPushButton::clicked, this, [this] {
        const QString file = exampleProject();
        if (!file.isEmpty())
            openRecentSlot(file);
    });
    layout->addWidget(example);
    auto* open = new QPushButton(QStringLiteral("Open..."));
    open->setObjectName(QStringLiteral("openproject"));
    connect(open, &QPushButton::clicked, this, &MainWindow::openSlot);
    layout->addWidget(open);
    recentbox = new QWidget;
    recentbox->setObjectName(QStringLiteral("welcomerecent"));
    new QVBoxLayout(recentbox);
    recentbox->layout()->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(recentbox);
    workspace.viewport()->installEventFilter(this);
    Project* p = &document;
    for (auto signal : { &Project::viewsChanged, &Project::effectsChanged })
        connect(p, signal, this, &MainWindow::updateWelcome);
    connect(p, &Project::pathChanged, this, &MainWindow::updateWelcome);
    connect(p, &Project::bodyInserted, this, &MainWindow::updateWelcome);
    connect(p, &Project::bodyRemoved, this, &MainWindow::updateWelcome);
    connect(p, &Project::observationSetInserted, this, &MainWindow::updateWelcome);
    connect(p, &Project::sectionInserted, this, &MainWindow::updateWelcome);
    connect(&workspace, &QMdiArea::subWindowActivated, this, &MainWindow::updateWelcome);
    updateWelcome();
}

void MainWindow::updateWelcome()
{
    if (!welcome || !recentbox)
        return;
    const bool empty = workspace.subWindowList().isEmpty() && document.path().isEmpty()
        && document.bodies().empty() && document.observationSets().empty();
    if (!empty) {
        welcome->hide();
        return;
    }
    if (auto* example = welcome->findChild<QPushButton*>(QStringLiteral("openexample")))
        example->setEnabled(!exampleProject().isEmpty());
    // The recent projects, each a button that opens it.
    QLayout* list = recentbox->layout();
    // Later: one of them may be the button whose click got here.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QStringList recent = recentProjects();
    if (!recent.isEmpty())
        list->addWidget(new QLabel(QStringLiteral("Recent projects:")));
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        auto* button = new QPushButton(QFileInfo(file).fileName());
        button->setObjectName(QStringLiteral("recent%1").arg(i));
        button->setToolTip(file);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(button, &QPushButton::clicked, this, [this, file] { openRecentSlot(file); });
        list->addWidget(button);
    }
    welcome->adjustSize();
    const QSize area = workspace.viewport()->size();
    welcome->move(std::max(0, (area.width() - welcome->width()) / 2),
        std::max(0, (area.height() - welcome->height()) / 3));
    welcome->show();
    welcome->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (welcome && watched == workspace.viewport() && event->type() == QEvent::Resize
        && welcome->isVisible()) {
        const QSize area = workspace.viewport()->size();
        welcome->move(std::max(0, (area.width() - welcome->width()) / 2),
            std::max(0, (area.height() - welcome->height()) / 3));
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updateMissingMessage()
{
    if (missingmessage.isNull())
        return;
    // Another message has taken the status bar's place since.
    if (statusBar()->currentMessage() != missingmessage) {
        missingmessage = QString();
        return;
    }
    const int missing = MissingFilesDialog::missingEntries(&document).size();
    if (missing == 0) {
        statusBar()->clearMessage();
        missingmessage = QString();
        return;
    }
    missingmessage = missingFilesText(missingproject, missing);
    statusBar()->showMessage(missingmessage);
}

void MainWindow::updateOffsetLabel()
{
    if (offsetlabel)
        offsetlabel->setText(QStringLiteral("Offset ")
            + OffsetUI::offsetInUseText(document.gravityOffset(), document.getOffsetType()));
}

void MainWindow::fitDensitiesSlot()
{
    DensityFitUI dialog(this, &document);
    dialog.exec();
}
