#include "app/mainwindow.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/massindexitemdelegate.h"
#include "model/units.h"
#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDockWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

// The icons live in the static library; its resource initialiser must be referenced to be linked.
static void initResources()
{
    Q_INIT_RESOURCE(tolvane);
}

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , massindexmodel(massitems)
    , colordialog(new QColorDialog())
    , toolbar(QStringLiteral("Toolbar"), this)
{
    initResources();
    saved = true;
    setCentralWidget(&workspace);
    setWindowIcon(QIcon(QStringLiteral(":/smoothicons2.icns")));
    Units::setGravityDisplayUnit(Units::MGAL);
    setDockNestingEnabled(true);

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
    }
    connect(&massindexview, &QListView::doubleClicked, this, &MainWindow::editMassItemSlot);

    QDockWidget* obsdock = new QDockWidget(QStringLiteral("Observation Set Index"), this);
    obsdock->setWidget(&obsindexlist);
    obsdock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, obsdock);
    obsindexlist.setDragDropMode(QAbstractItemView::DragDrop);
    obsindexlist.setDefaultDropAction(Qt::MoveAction);
    obsindexlist.setContextMenuPolicy(Qt::ActionsContextMenu);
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
    // Every set is recomputed whenever a body changes, so a manual recalculation is never needed;
    // the action exists but is not offered in the menu.
    QAction* recalc = new QAction(QStringLiteral("Recalculate gravity effects"), &obsindexlist);
    connect(recalc, &QAction::triggered, this, &MainWindow::calculateObservationSetGravityEffects);

    LogView* console = new LogView();
    console->setObjectName(QStringLiteral("console"));
    console->logModel()->append({ QStringLiteral("Tolvane. Beginning log.\n") });
    QDockWidget* consoledock = new QDockWidget(QStringLiteral("Log"), this);
    consoledock->setWidget(console);
    addDockWidget(Qt::BottomDockWidgetArea, consoledock);
    consoledock->hide();
    LogConsole::globalconsole = console;

    QMenu* filemenu = new QMenu(QStringLiteral("&File"), this);
    filemenu->addAction(
        QStringLiteral("&New Project"), this, &MainWindow::newSlot, QKeySequence::New);
    filemenu->addAction(
        QStringLiteral("&Save Project"), this, &MainWindow::saveSlot, QKeySequence::Save);
    filemenu->addAction(
        QStringLiteral("S&ave Project as..."), this, &MainWindow::saveAsSlot, QKeySequence::SaveAs);
    filemenu->addAction(
        QStringLiteral("&Open Project"), this, &MainWindow::openSlot, QKeySequence::Open);
    filemenu->addAction(QStringLiteral("&Quit"), this, &MainWindow::close, QKeySequence::Quit);
    QMenu* modelmenu = new QMenu(QStringLiteral("&Model"), this);
    modelmenu->addAction(QStringLiteral("&Offset options..."), this, &MainWindow::openOffsetDialog);
    modelmenu->addAction(QStringLiteral("&Display units..."), this, &MainWindow::openUnitsDialog);
    QMenu* addmenu = new QMenu(QStringLiteral("&Add"), this);
    addmenu->addAction(QStringLiteral("&Mass Item"), this, &MainWindow::createMassItemSlot);
    addmenu->addAction(
        QStringLiteral("&Observation Set"), this, &MainWindow::createObservationSetFileSlot);
    addmenu->addAction(QStringLiteral("&Cross Section"), this, &MainWindow::addCrossSectionSlot);
    QMenu* helpmenu = new QMenu(QStringLiteral("&Help"), this);
    helpmenu->addAction(QStringLiteral("&Help/About"), this, &MainWindow::helpSlot);
    for (QMenu* m : { filemenu, modelmenu, addmenu, helpmenu })
        menuBar()->addMenu(m);

    offsettype = BESTFIT;
    gravityoffset = 0;
    manualoffset = 0;
    offsetanchorset = nullptr;
    offsetanchorindex = 0;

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
    tool(":/observationset", "Add Observation Set", &MainWindow::createObservationSetFileSlot);
    toolbar.addSeparator();
    tool(":/sphere24.1", "Add Sphere", &MainWindow::createSphereItemSlot);
    tool(":/cylinder24.1", "Add Cylinder", &MainWindow::createCylinderItemSlot);
    tool(":/prism24.1", "Add Polygon Prism", &MainWindow::createPolygonPrismItemSlot);
    tool(":/cloud24.1", "Add Point Cloud", &MainWindow::createCloudItemSlot);
    addToolBar(Qt::LeftToolBarArea, &toolbar);

    workspace.setObjectName(QStringLiteral("workspace"));
    massindexview.setObjectName(QStringLiteral("massindexview"));
    obsindexlist.setObjectName(QStringLiteral("obsindexlist"));
    massdock->setObjectName(QStringLiteral("massdockwidget"));
    obsdock->setObjectName(QStringLiteral("obsdockwidget"));
    consoledock->setObjectName(QStringLiteral("consoledockwidget"));
    toolbar.setObjectName(QStringLiteral("toolbar"));

    statusBar()->setObjectName(QStringLiteral("statusbar"));

    saved = true;
    updateMainWindowTitle();
    setCurrentProjectFile(QString());
    calculateGravityOffset();
}

MainWindow::~MainWindow()
{
    clearApplication();
    // Closed section and table windows are normally deleted by the event loop; delete them now,
    // while the lists they report back to still exist.
    qDeleteAll(workspace.subWindowList());
    // The console belongs to the dock, which goes with the window; nothing may log into it after.
    LogConsole::dropPending();
    LogConsole::globalconsole = nullptr;
    delete massindexview.itemDelegate();
    delete colordialog;
}

void MainWindow::reportProblem(const QString& summary)
{
    statusBar()->showMessage(summary);
    if (auto* dock = findChild<QDockWidget*>(QStringLiteral("consoledockwidget"))) {
        dock->show();
        dock->raise();
    }
}

void MainWindow::setSaved(bool s)
{
    saved = s;
    updateMainWindowTitle();
}

void MainWindow::markUnsaved()
{
    setSaved(false);
}

void MainWindow::updateMainWindowTitle()
{
    setWindowTitle(QStringLiteral("Tolvane: %0%1")
                       .arg(saved ? QString() : QStringLiteral("*"))
                       .arg(currentprojectfile.isEmpty() ? QStringLiteral("New Project")
                                                         : currentprojectfile));
}

bool MainWindow::maybeSave(const QString& informative)
{
    if (saved)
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
        return saved;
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
