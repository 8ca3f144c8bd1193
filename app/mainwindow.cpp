#include "app/mainwindow.h"
#include "app/bodylistcommand.h"
#include "app/bodystatecommand.h"
#include "app/densityfit.h"
#include "app/densityfitui.h"
#include "app/gravityoffset.h"
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/massindexitemdelegate.h"
#include "app/missingfilesdialog.h"
#include "app/movebodycommand.h"
#include "app/observationlistitem.h"
#include "app/observationsetlistcommand.h"
#include "app/offsetcommand.h"
#include "app/offsetui.h"
#include "app/projectfile.h"
#include "app/projectmodel.h"
#include "app/usagehelp.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "editors/editclouditemui.h"
#include "editors/editcylinderitemui.h"
#include "editors/editorsupport.h"
#include "editors/editpolygonprismitemui.h"
#include "editors/numberfield.h"
#include "model/bodykind.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/displayname.h"
#include "model/massitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "observation/observationsettable.h"
#include "observation/pathtypequestion.h"
#include "observation/saveresultsui.h"
#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSaveFile>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QUndoView>
#include <algorithm>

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
    // Whether the current set counts in the best fit; the check follows the current set.
    bestfitaction = new QAction(QStringLiteral("Use in best fit"), &obsindexlist);
    bestfitaction->setObjectName(QStringLiteral("usebestfitaction"));
    bestfitaction->setCheckable(true);
    bestfitaction->setChecked(true);
    connect(bestfitaction, &QAction::triggered, this, &MainWindow::useInBestFitSlot);
    obsindexlist.addAction(bestfitaction);
    connect(&obsindexlist, &QListWidget::currentItemChanged, this, &MainWindow::syncBestFitAction);
    syncBestFitAction();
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

    auto* undoview = new QUndoView(&undostack);
    undoview->setObjectName(QStringLiteral("undoview"));
    undoview->setEmptyLabel(QStringLiteral("<no edit>"));
    QDockWidget* undodock = new QDockWidget(QStringLiteral("Undo History"), this);
    undodock->setObjectName(QStringLiteral("undodockwidget"));
    undodock->setWidget(undoview);
    addDockWidget(Qt::RightDockWidgetArea, undodock);
    undodock->hide();
    // Undoing back to the saved project clears the mark of unsaved work.
    connect(&undostack, &QUndoStack::cleanChanged, this, &MainWindow::showSaved);
    massindexmodel.setMainWindow(this);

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
    QMenu* editmenu = new QMenu(QStringLiteral("&Edit"), this);
    undoaction = undostack.createUndoAction(this, QStringLiteral("&Undo"));
    undoaction->setShortcuts(QKeySequence::Undo);
    redoaction = undostack.createRedoAction(this, QStringLiteral("&Redo"));
    redoaction->setShortcuts(QKeySequence::Redo);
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
    offsetlabel = new QLabel(this);
    offsetlabel->setObjectName(QStringLiteral("offsetlabel"));
    statusBar()->addPermanentWidget(offsetlabel);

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
    // A change outside the stack (units, section settings, a reload) leaves no state on the
    // stack that equals the saved file. Inside a command or a recorded edit, what the views
    // report is part of that step.
    if (s)
        undostack.setClean();
    else if (commanddepth == 0 && !pendingedit)
        undostack.resetClean();
    showSaved(s);
}

void MainWindow::showSaved(bool s)
{
    saved = s;
    updateMainWindowTitle();
}

void MainWindow::markUnsaved()
{
    setSaved(false);
}

MainWindow::CommandScope::CommandScope(MainWindow* window)
    : window(window)
{
    ++window->commanddepth;
}

MainWindow::CommandScope::~CommandScope()
{
    --window->commanddepth;
}

MainWindow::BodyEdit::BodyEdit(MainWindow* window, MassItem* body, const QString& text)
    : window(window)
{
    if (window)
        window->beginBodyEdit(body, text);
}

MainWindow::BodyEdit::~BodyEdit()
{
    if (window)
        window->endBodyEdit();
}

QString MainWindow::bodyLabel(const MassItem* body)
{
    if (!body->getName().isEmpty())
        return DisplayName::cut(body->getName(), DisplayName::listlimit);
    switch (body->kind()) {
    case BodyKind::Sphere:
        return QStringLiteral("Sphere");
    case BodyKind::Cylinder:
        return QStringLiteral("Cylinder");
    case BodyKind::PolygonPrism:
        return QStringLiteral("Polygon Prism");
    case BodyKind::Cloud:
        return QStringLiteral("Point Cloud");
    }
    return QString();
}

void MainWindow::beginBodyEdit(MassItem* body, const QString& text)
{
    if (bodyeditdepth++ == 0 && commanddepth == 0) {
        pendingedit = new BodyStateCommand(this, QString());
        // An undo in the middle of a drag would change what the step records.
        undoaction->setEnabled(false);
        redoaction->setEnabled(false);
    }
    if (!pendingedit)
        return;
    pendingedit->addBody(body);
    // A text that names its body waits for the body.
    const bool named = text.contains(QLatin1String("%1"));
    if (pendingedit->text().isEmpty() && !text.isEmpty() && (body || !named))
        pendingedit->setText(named ? text.arg(bodyLabel(body)) : text);
}

void MainWindow::endBodyEdit()
{
    if (bodyeditdepth == 0 || --bodyeditdepth > 0 || !pendingedit)
        return;
    BodyStateCommand* edit = pendingedit;
    pendingedit = nullptr;
    undoaction->setEnabled(undostack.canUndo());
    redoaction->setEnabled(undostack.canRedo());
    if (edit->takeAfter()) {
        undostack.push(edit);
        return;
    }
    delete edit;
    // The setters ran but left everything as it was.
    showSaved(undostack.isClean());
}

void MainWindow::editBodies(
    const QList<MassItem*>& bodies, const QString& text, const std::function<void()>& change)
{
    beginBodyEdit(nullptr, text);
    for (MassItem* body : bodies)
        beginBodyEdit(body, QString());
    change();
    for (int i = 0; i <= bodies.size(); ++i)
        endBodyEdit();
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

// Index of a body by pointer identity, or -1.
static int indexOf(const std::vector<MassItem*>& items, MassItem* item)
{
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : int(it - items.begin());
}

ObservationSet* MainWindow::observationSetForItem(QListWidgetItem* item) const
{
    auto it = obslistitems.find(item);
    return it == obslistitems.end() ? nullptr : it->second;
}

void MainWindow::recalculate()
{
    calculateGravityOffset();
    for (CrossSection* cs : crosssections)
        cs->updateCrossSection();
    // Tables were refreshed when their columns changed, before the new offset; show it now.
    for (ObservationSet* set : observationsets)
        set->updateTable();
}

void MainWindow::refreshAll()
{
    for (CrossSection* cs : crosssections) {
        cs->updateCrossSection();
        cs->syncUI();
    }
    for (ObservationSet* set : observationsets)
        set->updateTable();
    // The display units may have changed.
    updateOffsetLabel();
}

void MainWindow::addMassItem(MassItem* item)
{
    const int n = int(massitems.size());
    massindexmodel.beginInsertItems(n, 1);
    massitems.push_back(item);
    massindexmodel.endInsertItems();
    massindexmodel.setData(massindexmodel.index(n), item->getName(), Qt::EditRole);
    for (ObservationSet* set : observationsets)
        set->addMassItemGravityEffect(n);
    markUnsaved();
}

void MainWindow::addObservationSet(ObservationSet* set)
{
    observationsets.push_back(set);
    QListWidgetItem* entry = new ObservationListItem(set, &obsindexlist);
    set->setListWidgetItem(entry);
    obslistitems[entry] = set;
    // The new measurements enter the best fit; every view shows the new offset at once.
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

CrossSection* MainWindow::addCrossSectionSlot()
{
    CrossSection* section = new CrossSection(this, nullptr);
    crosssections.push_back(section);
    QMdiSubWindow* window = workspace.addSubWindow(section);
    section->setWindow(window);
    window->show();
    // Room for the controls and both panes, within the work area.
    workspacewindows::place(window, QSize(1000, 760), &workspace);
    return section;
}

void MainWindow::removeCrossSection(CrossSection* section)
{
    auto it = std::find(crosssections.begin(), crosssections.end(), section);
    if (it == crosssections.end())
        return;
    crosssections.erase(it);
    markUnsaved();
}

void MainWindow::massItemHasChanged(MassItem* item)
{
    if (holdrecalculation) {
        heldchanges.push_back(item);
        return;
    }
    if (interactiveedits > 0) {
        previewMassItemChange(item);
        return;
    }
    const int i = indexOf(massitems, item);
    if (i >= 0) {
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffect(i);
        recalculate();
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

void MainWindow::beginInteractiveEdit()
{
    if (interactiveedits++ == 0) {
        previewoffset = gravityoffset;
        // Everything from the press to the release is one step, however many moves it had.
        beginBodyEdit(nullptr, QString());
    }
}

void MainWindow::endInteractiveEdit()
{
    if (interactiveedits == 0 || --interactiveedits > 0)
        return;
    std::vector<MassItem*> changed;
    changed.swap(previewedbodies);
    // The same steps as a change made at once, so that the numbers are the same to the bit. A
    // body removed during the edit is no longer in the list and needs nothing.
    for (MassItem* item : changed) {
        const int i = indexOf(massitems, item);
        if (i >= 0) {
            for (ObservationSet* set : observationsets)
                set->calculateGravityEffect(i);
        }
    }
    if (!changed.empty())
        recalculate();
    // Closed after the exact numbers are in, so that they belong to the step.
    endBodyEdit();
}

void MainWindow::previewMassItemChange(MassItem* item)
{
    const int i = indexOf(massitems, item);
    if (i >= 0) {
        if (std::find(previewedbodies.begin(), previewedbodies.end(), item)
            == previewedbodies.end())
            previewedbodies.push_back(item);
        previewoffset = estimatePreviewOffset();
        // Stored columns, tables and the offset keep the exact state of the edit's start.
        for (CrossSection* cs : crosssections)
            cs->updateCrossSection();
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

double MainWindow::estimatePreviewOffset() const
{
    switch (offsettype) {
    case BESTFIT: {
        // The best fit moves against the mean change of the modelled values over the measured
        // points; a sample of each set, weighted by the set's measured points, estimates it.
        constexpr int samples = 256;
        double shift = 0;
        double weight = 0;
        for (ObservationSet* set : observationsets) {
            if (!set->isUsedInBestFit())
                continue;
            int measured = 0;
            const double change = set->previewMeanChange(previewedbodies, samples, measured);
            shift += change * measured;
            weight += measured;
        }
        return weight > 0 ? gravityoffset - shift / weight : gravityoffset;
    }
    case ANCHOR: {
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            return gravityoffset;
        const std::vector<double> sum
            = offsetanchorset->previewSums({ offsetanchorindex }, previewedbodies);
        return anchorOffset(offsetanchorset->empGravityList()[size_t(offsetanchorindex)], sum[0])
            .value_or(0);
    }
    case MANUAL:
        return manualoffset;
    }
    return gravityoffset;
}

void MainWindow::massItemNameHasChanged(MassItem* item)
{
    const int i = indexOf(massitems, item);
    if (i >= 0) {
        for (CrossSection* cs : crosssections)
            cs->updateCrossSection();
        massindexmodel.refreshRow(i);
    }
    markUnsaved();
}

void MainWindow::pushUiGravityUpdate()
{
    refreshAll();
}

int MainWindow::currentBodyRow() const
{
    const QModelIndex current = massindexview.currentIndex();
    return current.isValid() && current.row() < int(massitems.size()) ? current.row() : -1;
}

void MainWindow::insertMassItem(int index, MassItem* item)
{
    massindexmodel.beginInsertItems(index, 1);
    massitems.insert(massitems.begin() + index, item);
    massindexmodel.endInsertItems();
    massindexmodel.setData(massindexmodel.index(index), item->getName(), Qt::EditRole);
    // One new column is enough to keep every row aligned with the body list.
    for (ObservationSet* set : observationsets)
        set->addMassItemGravityEffect(index);
    recalculate();
    markUnsaved();
}

MassItem* MainWindow::takeMassItem(int index)
{
    MassItem* item = massitems[size_t(index)];
    massindexmodel.beginRemoveItems(index, 1);
    massitems.erase(massitems.begin() + index);
    massindexmodel.endRemoveItems();
    for (ObservationSet* set : observationsets)
        set->removeMassItemGravityEffect(index);
    // Every view now draws from the updated list, so nothing points to the body any more.
    recalculate();
    markUnsaved();
    return item;
}

void MainWindow::swapMassItems(int index)
{
    std::swap(massitems[size_t(index)], massitems[size_t(index) + 1]);
    for (ObservationSet* set : observationsets)
        set->calculateGravityEffects();
    recalculate();
    massindexmodel.refreshRow(index);
    massindexmodel.refreshRow(index + 1);
    markUnsaved();
}

void MainWindow::removeMassItemSlot()
{
    const int i = currentBodyRow();
    if (i < 0) {
        markUnsaved();
        return;
    }
    // The command keeps the body, so that undoing brings it back.
    undostack.push(new BodyListCommand(this, massitems[size_t(i)], i, BodyListCommand::Remove,
        QStringLiteral("Remove %1").arg(bodyLabel(massitems[size_t(i)]))));
}

void MainWindow::sendMassItemUpSlot()
{
    const int i = currentBodyRow();
    if (i < 0) {
        markUnsaved();
        return;
    }
    if (i == 0)
        return;
    undostack.push(new MoveBodyCommand(
        this, i - 1, QStringLiteral("Move %1 Up").arg(bodyLabel(massitems[size_t(i)]))));
}

void MainWindow::sendMassItemDownSlot()
{
    const int i = currentBodyRow();
    if (i < 0) {
        markUnsaved();
        return;
    }
    if (i == int(massitems.size()) - 1)
        return;
    undostack.push(new MoveBodyCommand(
        this, i, QStringLiteral("Move %1 Down").arg(bodyLabel(massitems[size_t(i)]))));
}

void MainWindow::duplicateMassItemSlot()
{
    const int i = currentBodyRow();
    if (i < 0) {
        markUnsaved();
        return;
    }
    MassItem* copy = massitems[size_t(i)]->clone();
    undostack.push(new BodyListCommand(this, copy, i + 1, BodyListCommand::Insert,
        QStringLiteral("Duplicate %1").arg(bodyLabel(copy))));
}

void MainWindow::reloadObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set)
        return;
    set->initializeFromFile(set->getSourceFile());
    set->calculateGravityEffects();
    recalculate();
    markUnsaved();
}

void MainWindow::removeObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set) {
        markUnsaved();
        return;
    }
    if (set == offsetanchorset) {
        QMessageBox box;
        box.setText(QStringLiteral(
            "Your model's offset is currently anchored to this observation set. If you remove "
            "this observation set, a best-fit offset will be applied. (You can edit your offset "
            "parameters from Model->Offset options)"));
        box.setInformativeText(QStringLiteral("Remove this observation set?"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            markUnsaved();
            return;
        }
    }
    // The command keeps the set, and the anchor, so that undoing brings both back.
    undostack.push(new ObservationSetListCommand(this, set, ObservationSetListCommand::Remove,
        QStringLiteral("Remove Observation Set %1")
            .arg(DisplayName::cut(set->label(), DisplayName::listlimit))));
}

int MainWindow::observationSetRow(ObservationSet* set) const
{
    return set->listWidgetItem() ? obsindexlist.row(set->listWidgetItem()) : -1;
}

void MainWindow::insertObservationSet(int index, int row, ObservationSet* set)
{
    observationsets.insert(observationsets.begin() + index, set);
    QListWidgetItem* entry = new QListWidgetItem();
    obsindexlist.insertItem(row, entry);
    set->setListWidgetItem(entry);
    obslistitems[entry] = set;
    // The body list may have changed since the set left; its columns follow it.
    set->calculateGravityEffects();
    for (CrossSection* section : crosssections)
        section->updateObservationSetCombo();
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::takeObservationSet(ObservationSet* set)
{
    QListWidgetItem* entry = obsindexlist.takeItem(obsindexlist.row(set->listWidgetItem()));
    set->setListWidgetItem(nullptr);
    set->closeTable();
    observationsets.erase(std::find(observationsets.begin(), observationsets.end(), set));
    for (CrossSection* cs : crosssections)
        cs->clearObservationSet(set);
    obslistitems.erase(entry);
    delete entry;
    if (set == offsetanchorset)
        offsetanchorset = nullptr;
    emit observationSetTaken(set);
    // Without the set's measurements the best fit changes; nothing may show the old one.
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::calculateObservationSetGravityEffects()
{
    if (ObservationSet* set = observationSetForItem(obsindexlist.currentItem()))
        set->calculateGravityEffects();
}

void MainWindow::clearApplication()
{
    // A missing-files dialog of the project being closed must not locate into the next one.
    for (MissingFilesDialog* dialog : findChildren<MissingFilesDialog*>())
        delete dialog;
    // A new model has no history; the commands give back the bodies and sets they hold.
    undostack.clear();
    // Close the section windows now; they are destroyed later by the event loop and must not
    // reach back into sets and bodies that are already gone.
    const std::vector<CrossSection*> sections = crosssections;
    crosssections.clear();
    for (CrossSection* cs : sections) {
        cs->clearObservationSet(cs->getObservationSet());
        cs->closeWindow();
    }
    for (ObservationSet* set : observationsets) {
        set->closeTable();
        delete set;
    }
    observationsets.clear();
    obslistitems.clear();
    obsindexlist.clear();
    offsetanchorset = nullptr;
    const std::vector<MassItem*> items = massitems;
    if (!items.empty()) {
        massindexmodel.beginRemoveItems(0, int(items.size()));
        massitems.clear();
        massindexmodel.endRemoveItems();
    }
    for (MassItem* item : items)
        delete item;
    saved = true;
    updateMainWindowTitle();
    setCurrentProjectFile(QString());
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
    if (ObservationSet* loaded = observationSetForFile(file)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Observation set already loaded"),
            QStringLiteral("%1 is already loaded as the observation set \"%2\".")
                .arg(file, DisplayName::cut(loaded->getName(), DisplayName::listlimit)),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setInformativeText(QStringLiteral("Load it again as another set?"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    ObservationSet* set = new ObservationSet(file, this);
    if (!set->hasUnits()) {
        delete set;
        return;
    }
    if (set->lastRead().refused) {
        const QString reason = set->lastRead().reason;
        delete set;
        showRefusal(this, title,
            QStringLiteral("%1 was not added as an observation set: %2.").arg(file, reason));
        return;
    }
    {
        CommandScope scope(this);
        addObservationSet(set);
        for (CrossSection* section : crosssections)
            section->updateObservationSetCombo();
    }
    undostack.push(new ObservationSetListCommand(this, set, ObservationSetListCommand::Insert,
        QStringLiteral("Add Observation Set %1")
            .arg(DisplayName::cut(set->label(), DisplayName::listlimit))));
}

ObservationSet* MainWindow::observationSetForFile(const QString& file) const
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty())
        return nullptr;
    for (ObservationSet* set : observationsets) {
        if (QFileInfo(set->getSourceFile()).canonicalFilePath() == canonical)
            return set;
    }
    return nullptr;
}

ReadResult MainWindow::locateObservationSet(ObservationSet* set, const QString& file)
{
    const ReadResult result = set->locate(file);
    if (!result.refused) {
        calculateGravityOffset();
        refreshAll();
        markUnsaved();
    }
    return result;
}

ReadResult MainWindow::locateCloud(CloudItem* cloud, const QString& file)
{
    const QString old = cloud->getSource();
    const ReadResult result = cloud->setSource(file);
    if (result.refused) {
        cloud->renameSource(old);
        return result;
    }
    massItemHasChanged(cloud);
    markUnsaved();
    return result;
}

void MainWindow::locateObservationSetSlot()
{
    ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    if (!set)
        return;
    const QString chosen
        = chooseFile(this, QStringLiteral("Locate Observation Set"), QFileDialog::ExistingFile);
    if (chosen.isEmpty())
        return;
    QString file = chosen;
    if (!currentprojectfile.isEmpty()
        && PathTypeQuestion::askRelativePath(this, PathTypeQuestion::ObservationFile))
        file = QDir(QDir::currentPath()).relativeFilePath(chosen);
    const ReadResult result = locateObservationSet(set, file);
    if (result.refused)
        showRefusal(this, QStringLiteral("Observation set not located"),
            QStringLiteral("%1 could not be read for the observation set \"%2\": %3.")
                .arg(
                    chosen, DisplayName::cut(set->label(), DisplayName::listlimit), result.reason));
}

void MainWindow::openObservationSetTable()
{
    openObservationSetTableFor(observationSetForItem(obsindexlist.currentItem()));
}

void MainWindow::openObservationSetTableFor(ObservationSet* set)
{
    if (!set || set->getTable())
        return;
    ObservationSetTable* table = new ObservationSetTable(this);
    QMdiSubWindow* window = workspace.addSubWindow(table);
    set->setTable(table, window);
    table->setObservationSet(set);
    // Once, at opening: the columns fit their headers and the first rows instead of eliding them.
    table->tableWidget()->resizeColumnsToContents();
    window->show();
    workspacewindows::place(window, table->fullSize(), &workspace);
}

void MainWindow::outputGravityResultsFromIndex()
{
    if (ObservationSet* set = observationSetForItem(obsindexlist.currentItem()))
        saveGravityResultsFor(set);
}

void MainWindow::saveGravityResultsFor(ObservationSet* set)
{
    if (!set)
        return;
    SaveResultsUI* dialog = new SaveResultsUI(this, set);
    // A set that leaves the model (kept by the undo stack, not deleted) has nothing to save.
    connect(this, &MainWindow::observationSetTaken, dialog, [dialog, set](ObservationSet* taken) {
        if (taken == set)
            dialog->close();
    });
    dialog->show();
}

void MainWindow::calculateGravityOffset()
{
    switch (offsettype) {
    case BESTFIT: {
        BestFitOffset bestfit;
        for (ObservationSet* set : observationsets) {
            if (!set->isUsedInBestFit())
                continue;
            const std::vector<double>& values = set->empGravityList();
            for (size_t i = 0; i < values.size(); ++i)
                bestfit.add(values[i], set->getSumGravityEffect(int(i)));
        }
        gravityoffset = bestfit.value();
        break;
    }
    case ANCHOR: {
        if (!offsetanchorset || offsetanchorindex < 0
            || offsetanchorindex >= offsetanchorset->getSize())
            break;
        const std::optional<double> offset
            = anchorOffset(offsetanchorset->empGravityList()[offsetanchorindex],
                offsetanchorset->getSumGravityEffect(offsetanchorindex));
        if (!offset) {
            logline(QStringLiteral(
                "Cannot set anchor point to Observation Set \"%1\" point %2 because there is no "
                "empirical data at this point.\n  Gravity offset set to 0.0.")
                        .arg(offsetanchorset->getName())
                        .arg(offsetanchorindex));
        }
        gravityoffset = offset.value_or(0);
        break;
    }
    case MANUAL:
        gravityoffset = manualoffset;
        break;
    }
    updateOffsetLabel();
}

OffsetSettings MainWindow::offsetSettings() const
{
    return { offsettype, offsetanchorset, offsetanchorindex, manualoffset };
}

void MainWindow::applyOffsetSettings(const OffsetSettings& settings)
{
    offsettype = settings.type;
    offsetanchorset = settings.anchorset;
    offsetanchorindex = settings.anchorindex;
    manualoffset = settings.manualoffset;
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::pushOffsetChange(
    const OffsetSettings& before, const OffsetSettings& after, bool anchor)
{
    if (OffsetCommand::same(before, after)) {
        refreshOffset();
        return;
    }
    const QString text = anchor || (after.type == ANCHOR && before.type != ANCHOR)
        ? QStringLiteral("Anchor Offset")
        : QStringLiteral("Change Offset Options");
    undostack.push(new OffsetCommand(this, before, after, anchor, text));
}

void MainWindow::setOffsetType(MainWindow::Offsettype type)
{
    OffsetSettings after = offsetSettings();
    after.type = type;
    pushOffsetChange(offsetSettings(), after, false);
}

void MainWindow::setOffsetAnchor(ObservationSet* set, int index)
{
    OffsetSettings after = offsetSettings();
    after.anchorset = set;
    after.anchorindex = index;
    pushOffsetChange(offsetSettings(), after, true);
}

void MainWindow::openOffsetDialog()
{
    OffsetUI dialog(this);
    dialog.setSettings(offsetSettings());
    if (dialog.exec() == QDialog::Accepted) {
        if (!dialog.manualOffsetParses())
            logline(QStringLiteral("Manual gravity offset could not be parsed as a double."));
        pushOffsetChange(offsetSettings(), dialog.settings(), false);
        return;
    }
    refreshOffset();
}

void MainWindow::refreshOffset()
{
    {
        // The views redraw what they showed; nothing changed that the file holds.
        CommandScope scope(this);
        calculateGravityOffset();
        refreshAll();
    }
    showSaved(undostack.isClean());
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
    SphereItem* item = new SphereItem(this);
    createBody(item, [this, item]() { editSphereItemSlot(item); });
}

void MainWindow::createCylinderItemSlot()
{
    CylinderItem* item = new CylinderItem(this);
    createBody(item, [this, item]() { editCylinderItemSlot(item); });
}

void MainWindow::createPolygonPrismItemSlot()
{
    PolygonPrismItem* item = new PolygonPrismItem(this);
    createBody(item, [this, item]() { editPolygonPrismItemSlot(item); });
}

void MainWindow::createCloudItemSlot()
{
    CloudItem* item = new CloudItem(this);
    createBody(item, [this, item]() { editCloudItemSlot(item); });
}

void MainWindow::createBody(MassItem* item, const std::function<void()>& edit)
{
    {
        // What the editor sets is part of the new body, not a step of its own.
        CommandScope scope(this);
        addMassItem(item);
        edit();
    }
    undostack.push(new BodyListCommand(this, item, int(massitems.size()) - 1,
        BodyListCommand::Insert, QStringLiteral("Add %1").arg(bodyLabel(item)), true));
}

void MainWindow::runEditor(MassItem* item, const std::function<void()>& edit)
{
    BodyEdit step(this, item, QStringLiteral("Edit %1"));
    edit();
}

void MainWindow::editMassItemSlot()
{
    const QModelIndex index = massindexview.currentIndex();
    if (!index.isValid() || index.row() >= int(massitems.size()))
        return;
    MassItem* item = massitems[index.row()];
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

void MainWindow::editSphereItemSlot(SphereItem* item)
{
    if (!item)
        return;
    QDialog dialog(this);
    dialog.setModal(true);
    editsphereui.setupUi(&dialog);
    EditorSupport::watchSolid(editsphereui);
    NumberField::watch(editsphereui.radius, QStringLiteral("radius"), 0, EditorSupport::fieldlimit);
    const QList<QLineEdit*> numbers = EditorSupport::solidFields(editsphereui)
        << editsphereui.radius;
    // "Apply" accepts only while every number field holds a number.
    connect(editsphereui.applybutton, &QPushButton::clicked, &dialog, [&dialog, &numbers]() {
        if (NumberField::check(&dialog, numbers))
            dialog.accept();
    });
    connect(editsphereui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    EditorSupport::showSolidUnits(editsphereui);
    editsphereui.radiusu->setText(Units::distanceSuffix());

    // The pending colour lives as long as this editor; selectColorSlot writes into it.
    QColor pending;
    EditorSupport::showSolid(editsphereui, item, &pending);
    editsphereui.radius->setText(
        NumberField::format(Units::siToDisplayDistance(item->getRadius())));
    selectedcolor = &pending;
    colorbutton = editsphereui.color;
    colordialog->setCurrentColor(pending);
    connect(editsphereui.color, &QPushButton::clicked, this, &MainWindow::selectColorSlot);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    selectedcolor = nullptr;
    colorbutton = nullptr;
    if (!accepted || !NumberField::allValid(numbers))
        return;
    runEditor(item, [&]() {
        EditorSupport::applySolid(editsphereui, item, pending);
        item->setRadius(Units::displayToSiDistance(NumberField::value(editsphereui.radius)));
    });
}

void MainWindow::editCylinderItemSlot(CylinderItem* item)
{
    runEditor(item, [this, item]() {
        EditCylinderItemUI dialog(this, item, this);
        dialog.setModal(true);
        dialog.exec();
    });
}

void MainWindow::editPolygonPrismItemSlot(PolygonPrismItem* item)
{
    runEditor(item, [this, item]() {
        EditPolygonPrismItemUI dialog(this, item, this);
        dialog.setModal(true);
        dialog.exec();
    });
}

void MainWindow::editCloudItemSlot(CloudItem* item)
{
    runEditor(item, [this, item]() {
        EditCloudItemUI dialog(this, item, this);
        dialog.setModal(true);
        dialog.exec();
    });
}

void MainWindow::selectColorSlot()
{
    // Only a running sphere editor has a pending colour to choose.
    if (!selectedcolor || !colorbutton)
        return;
    if (colordialog->exec() != QDialog::Accepted)
        return;
    *selectedcolor = colordialog->selectedColor();
    colorbutton->setIcon(EditorSupport::colorIcon(*selectedcolor));
}

void MainWindow::openUnitsDialog()
{
    QDialog dialog(this);
    unitsui.setupUi(&dialog);
    connect(unitsui.applybutton, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(unitsui.cancelbutton, &QPushButton::clicked, &dialog, &QDialog::reject);

    const struct
    {
        QComboBox* combo;
        const char* si;
        const char* other;
        int current;
    } boxes[] = {
        { unitsui.acceleration, "m/s^2", "mGal", Units::displaygravunit },
        { unitsui.distance, "m", "ft", Units::displaydistanceunit },
        { unitsui.density, "kg/m^3", "g/cm^3", Units::displaydensityunit },
        { unitsui.mass, "kg", "lb", Units::displaymassunit },
    };
    for (const auto& b : boxes) {
        b.combo->clear();
        b.combo->addItem(QString::fromLatin1(b.si));
        b.combo->addItem(QString::fromLatin1(b.other));
        b.combo->setCurrentIndex(b.current);
    }

    if (dialog.exec() != QDialog::Accepted)
        return;
    Units::setGravityDisplayUnit(Units::GravityUnit(unitsui.acceleration->currentIndex()));
    Units::setDistanceDisplayUnit(Units::DistanceUnit(unitsui.distance->currentIndex()));
    Units::setDensityDisplayUnit(Units::DensityUnit(unitsui.density->currentIndex()));
    Units::setMassDisplayUnit(Units::MassUnit(unitsui.mass->currentIndex()));
    refreshAll();
    // The units are part of the project file, so even an unchanged choice is a change to save.
    markUnsaved();
}

void MainWindow::addWorkspaceWindowing(QMenu* before)
{
    menuBar()->insertMenu(before->menuAction(), workspacewindows::windowMenu(&workspace, this));
    // Windows larger than the work area, or moved out of it, stay reachable.
    workspace.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MainWindow::helpSlot()
{
    QDialog dialog(this);
    infoui.setupUi(&dialog);
    usagehelp::addTo(&dialog);
    dialog.setModal(true);
    // The wrapped texts need more height than the form's size in some fonts; grow rather than
    // clip them.
    dialog.layout()->activate();
    const int height = dialog.layout()->totalHeightForWidth(dialog.width());
    if (height > dialog.height())
        dialog.resize(dialog.width(), height);
    dialog.exec();
}

namespace {

const QString projectfilter = QStringLiteral("Project files (*.gravproj)");

}

void MainWindow::newSlot()
{
    if (!maybeSave(
            QStringLiteral("Do you want to save your changes before starting a new project?")))
        return;
    clearApplication();
}

void MainWindow::saveSlot()
{
    if (currentprojectfile.isEmpty())
        saveAsSlot();
    else
        saveToFile(currentprojectfile);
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
    QString file = dialog.selectedFiles().first();
    if (!file.endsWith(QLatin1String(".gravproj")))
        file += QStringLiteral(".gravproj");
    saveToFile(file);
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
    openFromFile(dialog.selectedFiles().first());
}

bool MainWindow::saveToFile(QString file)
{
    const QDir target = QFileInfo(file).absoluteDir();
    const ProjectFile project = projectRecords(*this, target);
    const QByteArray text = writeProject(project);
    // Written beside the old file and renamed over it only when complete, so a failed save
    // leaves the previous version intact. The explicit flush reports what the device buffered
    // and could not write; commit alone would not.
    QSaveFile out(file);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Text)
        && out.write(text) == text.size() && out.flush() && out.commit();
    if (!written) {
        logline(QStringLiteral("Could not save project file to %1").arg(file));
        QMessageBox::warning(this, QStringLiteral("Save Project"),
            QStringLiteral("The project could not be saved to %1.\n%2")
                .arg(file, out.errorString()));
        return false;
    }

    // The current directory is about to follow the project; keep every relative path pointing
    // at the same file, as the records just written give them.
    for (size_t i = 0; i < observationsets.size(); ++i)
        observationsets[i]->setSourceFile(project.observationsets[i].source);
    for (size_t i = 0; i < massitems.size(); ++i) {
        switch (massitems[i]->kind()) {
        case BodyKind::Cloud:
            static_cast<CloudItem*>(massitems[i])->renameSource(project.bodies[i].source);
            break;
        case BodyKind::Sphere:
        case BodyKind::Cylinder:
        case BodyKind::PolygonPrism:
            break;
        }
    }
    setSaved(true);
    setCurrentProjectFile(file);

    const QString ini = windowStatePath(file);
    if (!writeWindowState(ini, savedWindowState(*this)))
        logline(QStringLiteral("Could not save the window state to %1").arg(ini));
    return true;
}

void MainWindow::openFromFile(QString file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logline(QStringLiteral("Could not open project file ") + file);
        return;
    }
    // Reading the text changes nothing yet; the records are applied below, in file order.
    const ProjectFile project = readProject(in);
    in.close();
    // The opened project starts a new history.
    undostack.clear();

    // Relative source paths in the file resolve in the project's folder.
    setCurrentProjectFile(file);
    const WindowState state = readWindowState(
        windowStatePath(file), int(crosssections.size() + project.crosssections.size()));
    if (state.size)
        resize(*state.size);
    if (state.pos)
        move(*state.pos);
    if (state.state)
        restoreState(*state.state, 0);

    logline(QStringLiteral("Reading project from %1 ...").arg(file));
    logLines(project.header.log);
    const DisplayUnitsRecord& units = project.header.displayunits;
    Units::displaygravunit = units.gravity.value_or(Units::displaygravunit);
    Units::displaydistanceunit = units.distance.value_or(Units::displaydistanceunit);
    Units::displaydensityunit = units.density.value_or(Units::displaydensityunit);
    Units::displaymassunit = units.mass.value_or(Units::displaymassunit);

    for (const BodyRecord& record : project.bodies)
        addMassItem(makeBody(record, this));
    for (const ObservationSetRecord& record : project.observationsets) {
        logLines(record.log);
        // Read from its file and computed against every body already loaded.
        auto* set = new ObservationSet(record.source, Units::GravityUnit(record.gravityunit),
            Units::DistanceUnit(record.distanceunit), this);
        if (set->isValid()) {
            set->setUsedInBestFit(record.useinbestfit);
            addObservationSet(set);
        } else {
            logline(QStringLiteral("\tObservation set could not be loaded from ") + record.source);
            delete set;
            // Kept as a placeholder, so that saving writes the record back and the set can be
            // located later.
            ObservationSet* placeholder = ObservationSet::placeholder(record.name, record.source,
                Units::GravityUnit(record.gravityunit), Units::DistanceUnit(record.distanceunit),
                this);
            placeholder->setUsedInBestFit(record.useinbestfit);
            addObservationSet(placeholder);
        }
    }
    // The anchor can only be placed once its set exists.
    if (!project.empty)
        applyOffsetRecord(project.header.offset);
    for (const CrossSectionRecord& record : project.crosssections) {
        logLines(record.log);
        CrossSection* cs = addCrossSectionSlot();
        applyCrossSection(record, cs);
        cs->syncUI();
        cs->updateCrossSection();
    }
    logLines(project.endlog);

    calculateGravityOffset();
    for (CrossSection* cs : crosssections) {
        cs->syncUI();
        cs->updateCrossSection();
    }
    setSaved(true);
    setCurrentProjectFile(file);

    QList<MissingFilesDialog::Entry> missing;
    for (ObservationSet* set : observationsets)
        if (set->isMissing())
            missing.append({ set->label(), set->getSourceFile(), set, nullptr });
    for (MassItem* item : massitems) {
        switch (item->kind()) {
        case BodyKind::Cloud: {
            auto* cloud = static_cast<CloudItem*>(item);
            if (cloud->isMissing())
                missing.append(
                    { cloud->getName().isEmpty() ? QStringLiteral("Point cloud") : cloud->getName(),
                        cloud->getSource(), nullptr, cloud });
            break;
        }
        case BodyKind::Sphere:
        case BodyKind::Cylinder:
        case BodyKind::PolygonPrism:
            break;
        }
    }
    if (!missing.isEmpty()) {
        const QString name = QFileInfo(file).fileName();
        reportProblem(QStringLiteral("%1: %2 data file%3 missing, see Log")
                          .arg(name)
                          .arg(missing.size())
                          .arg(missing.size() == 1 ? QString() : QStringLiteral("s")));
        // Not modal: the project is open behind it, and nothing waits for the answers.
        auto* dialog = new MissingFilesDialog(this, name, missing);
        dialog->show();
    }

    logLines(state.log);
    for (size_t i = 0; i < crosssections.size() && i < state.sections.size(); ++i) {
        CrossSection* cs = crosssections[i];
        const SectionWindowState& section = state.sections[i];
        if (section.geometry && cs->getWindow())
            cs->getWindow()->restoreGeometry(*section.geometry);
        if (section.splitterstate)
            restoreSplitterChecked(cs, *section.splitterstate, int(i));
    }
}

// The type and the manual value as read; the anchor only when its set and point exist, otherwise
// it stays as it was.
void MainWindow::applyOffsetRecord(const OffsetRecord& offset)
{
    offsettype = Offsettype(offset.type);
    manualoffset = offset.manual;
    if (offset.anchorset >= 0 && offset.anchorset < int(observationsets.size())
        && offset.anchorindex >= 0
        && offset.anchorindex < observationsets[offset.anchorset]->getSize()) {
        offsetanchorset = observationsets[offset.anchorset];
        offsetanchorindex = offset.anchorindex;
    }
}

void MainWindow::setCurrentProjectFile(QString file)
{
    currentprojectfile = file;
    if (!file.isEmpty()) {
        // Relative paths of observation and point files are resolved in the project's folder.
        if (!QDir::setCurrent(QFileInfo(file).absoluteDir().absolutePath()))
            logline(QStringLiteral("QDir failed to change the current directory."));
    }
    updateMainWindowTitle();
}

void MainWindow::updateOffsetLabel()
{
    if (offsetlabel)
        offsetlabel->setText(
            QStringLiteral("Offset ") + OffsetUI::offsetInUseText(gravityoffset, offsettype));
}

void MainWindow::syncBestFitAction()
{
    const ObservationSet* set = observationSetForItem(obsindexlist.currentItem());
    bestfitaction->setEnabled(set != nullptr);
    bestfitaction->setChecked(!set || set->isUsedInBestFit());
}

void MainWindow::useInBestFitSlot(bool use)
{
    if (ObservationSet* set = observationSetForItem(obsindexlist.currentItem()))
        setUsedInBestFit(set, use);
}

void MainWindow::setUsedInBestFit(ObservationSet* set, bool use)
{
    if (!set || set->isUsedInBestFit() == use)
        return;
    const QString name = DisplayName::cut(set->label(), DisplayName::listlimit);
    undostack.push(new BestFitSwitchCommand(this, set, use,
        use ? QStringLiteral("Use %1 in Best Fit").arg(name)
            : QStringLiteral("Leave %1 out of Best Fit").arg(name)));
}

void MainWindow::applyUsedInBestFit(ObservationSet* set, bool use)
{
    if (!set)
        return;
    set->setUsedInBestFit(use);
    if (auto* entry = dynamic_cast<ObservationListItem*>(set->listWidgetItem()))
        entry->refresh();
    syncBestFitAction();
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::applyFittedValues(
    const QList<MassItem*>& bodies, const std::vector<double>& values, std::optional<double> offset)
{
    // One step: the bodies' new values, and the offset when the fit gives one.
    const QString text = QStringLiteral("Fit Densities");
    undostack.beginMacro(text);
    editBodies(bodies, text, [&]() { setFittedValues(bodies, values); });
    if (offset) {
        const OffsetSettings before = offsetSettings();
        OffsetSettings after = before;
        after.type = MANUAL;
        after.manualoffset = *offset;
        pushOffsetChange(before, after, false);
    }
    undostack.endMacro();
}

void MainWindow::setFittedValues(const QList<MassItem*>& bodies, const std::vector<double>& values)
{
    // Each setter reports its body; the columns, the offset and the views are redone once, after
    // every body has its value.
    holdrecalculation = true;
    for (int j = 0; j < bodies.size() && j < int(values.size()); ++j) {
        if (indexOf(massitems, bodies[j]) >= 0)
            setFittedValue(bodies[j], values[size_t(j)]);
    }
    holdrecalculation = false;
    std::vector<MassItem*> changed;
    changed.swap(heldchanges);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (MassItem* item : changed) {
        const int i = indexOf(massitems, item);
        if (i < 0)
            continue;
        for (ObservationSet* set : observationsets)
            set->calculateGravityEffect(i);
        massindexmodel.refreshRow(i);
    }
    calculateGravityOffset();
    refreshAll();
    markUnsaved();
}

void MainWindow::fitDensitiesSlot()
{
    DensityFitUI dialog(this);
    dialog.exec();
}
