/*
 * Collects the layout of the main window, its docks and its inner windows into a WindowState, and
 * applies such a state again. Saving goes from savedWindowState to the file beside the project;
 * reading checks that file first and yields a default state if it is refused. Restoring works from
 * the outside in, main window, docks, then sections, tables and map, because each step is limited
 * by the size the earlier ones produced. Sections and observation sets are identified by their
 * position in the main window's lists, so those lists must have the same order when saving and
 * restoring. Values that do not fit are adjusted or skipped with a log line, and the rest still
 * goes on.
 */
#include "app/windowstate.h"
#include "app/bodiesdock.h"
#include "app/mainwindow.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "map/mapview.h"
#include "model/logsink.h"
#include "model/readresult.h"
#include "observation/observationset.h"
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>

namespace {

// Qt's largest widget size (QWIDGETSIZE_MAX).
constexpr int largestsize = (1 << 24) - 1;

// The bounding rectangle of the screens' usable areas. Screens of 1920 x 1080 and 1280 x 1024 side
// by side give 3200 x 1080, so the strip below the lower one counts as inside. Without screens the
// result is empty, which restoreWindowState takes as no limit.
QRect availableDesktop()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->availableGeometry();
    return desktop;
}

QString sizeText(const QSize& s)
{
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// The rectangle moved and, if it must, shrunk to lie inside `area`.
QRect fitInside(QRect r, const QSize& area)
{
    // The size is settled before the position, since the largest allowed left and top depend on
    // it. For a rectangle at 900, 100 of 400 x 300 in an area of 1000 x 800 the size stays and the
    // left edge moves to 600. Width and height never drop below 1.
    r.setWidth(std::max(1, std::min(r.width(), area.width())));
    r.setHeight(std::max(1, std::min(r.height(), area.height())));
    r.moveLeft(std::max(0, std::min(r.x(), area.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.y(), area.height() - r.height())));
    return r;
}

void restoreSubWindow(
    QMdiSubWindow* window, const QRect& saved, const QSize& area, const QString& what)
{
    // An empty area means that its size is not known; the saved rectangle is then used unchanged.
    const QRect fitted = area.isEmpty() ? saved : fitInside(saved, area);
    if (fitted != saved)
        logline(QStringLiteral("Window state: %1 does not fit the work area (%2) and is moved "
                               "or shrunk to fit.")
                    .arg(what, sizeText(area)));
    workspacewindows::setGeometry(window, fitted);
}

// Applies the sizes only if all the checks pass. They run as a chain because the count can be
// asked only of a splitter that was found, and the first problem is the one logged.
void restoreSplitter(CrossSection* cs, const QList<int>& sizes, int i)
{
    auto* splitter = cs->findChild<QSplitter*>(QStringLiteral("splitter"));
    // Summed in 64 bits, as several large values from a state file could overflow an int before
    // the range test sees them.
    qint64 total = 0;
    for (int s : sizes)
        total += s;
    QString problem;
    if (!splitter)
        problem = QStringLiteral("the window has no splitter");
    else if (sizes.size() != splitter->count())
        problem = QStringLiteral("it holds sizes for another number of panes");
    else if (total > largestsize)
        problem = QStringLiteral("the sizes are out of range");
    if (problem.isEmpty())
        splitter->setSizes(sizes);
    else
        logline(QStringLiteral("Window state: the splitter sizes of cross section %1 are not "
                               "restored: %2.")
                    .arg(i)
                    .arg(problem));
}

// The parts of a dock's state are independent, and an unset one leaves that aspect alone. The area
// goes first because the size is applied along the direction that the area dictates. A name
// without a dock is passed over silently.
void restoreDock(MainWindow& w, const DockWindowState& saved)
{
    auto* dock = w.findChild<QDockWidget*>(saved.name);
    if (!dock)
        return;
    if (saved.area) {
        const auto area = Qt::DockWidgetArea(*saved.area);
        if (dock->isAreaAllowed(area))
            w.addDockWidget(area, dock);
        else
            logline(QStringLiteral("Window state: the dock \"%1\" may not be placed in that area.")
                        .arg(saved.name));
    }
    if (saved.visible)
        dock->setVisible(*saved.visible);
    if (saved.size) {
        // Compared with the main window's present size, so the main window must have been resized
        // before its docks are restored.
        if (saved.size->width() > w.width() || saved.size->height() > w.height()) {
            logline(QStringLiteral("Window state: the size of the dock \"%1\" (%2) does not fit "
                                   "the main window and is not restored.")
                        .arg(saved.name, sizeText(*saved.size)));
            return;
        }
        // A dock at the left or right has its width to itself while its height follows from the
        // column, so only the width is set there; at the top or bottom it is the height. The area
        // is asked anew because the saved one may have been refused.
        const Qt::DockWidgetArea area = w.dockWidgetArea(dock);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
            w.resizeDocks({ dock }, { saved.size->width() }, Qt::Horizontal);
        else
            w.resizeDocks({ dock }, { saved.size->height() }, Qt::Vertical);
    }
}

}

// The same list decides which docks are saved and which names are passed to the reader. An entry
// must equal the dock's object name, as both directions find the dock by it.
QStringList keptDocks()
{
    return { QStringLiteral("massdockwidget"), QStringLiteral("obsdockwidget"),
        QStringLiteral("consoledockwidget"), QStringLiteral("undodockwidget"),
        QStringLiteral("bodiesdockwidget") };
}

WindowState savedWindowState(const MainWindow& w)
{
    WindowState state;
    state.size = w.size();
    state.pos = w.pos();
    for (const QString& name : keptDocks()) {
        const auto* dock = w.findChild<QDockWidget*>(name);
        if (!dock)
            continue;
        // A dock the user never opened leaves the file as older versions wrote it.
        const auto* bodies = qobject_cast<const BodiesDock*>(dock);
        // A skipped dock gets no entry at all, so a later restore does not touch it.
        if (bodies && !bodies->hasBeenShown())
            continue;
        DockWindowState saved;
        saved.name = name;
        // dockWidgetArea takes a pointer to a non-const dock but only looks it up, hence the cast.
        const Qt::DockWidgetArea area = w.dockWidgetArea(const_cast<QDockWidget*>(dock));
        if (area != Qt::NoDockWidgetArea)
            saved.area = int(area);
        // isHidden tells whether the dock itself was hidden. isVisible would also be false
        // whenever the main window is not on screen.
        saved.visible = !dock->isHidden();
        saved.size = dock->size();
        state.docks.push_back(saved);
    }
    // Every section gets an entry, even one without a window or splitter; leaving one out would
    // shift the entries after it onto the wrong sections.
    for (const CrossSection* cs : w.crossSections()) {
        SectionWindowState section;
        if (cs->getWindow())
            section.geometry = cs->getWindow()->geometry();
        if (const auto* splitter = cs->findChild<QSplitter*>(QStringLiteral("splitter")))
            section.splitter = splitter->sizes();
        state.sections.push_back(section);
    }
    // Made even when no table is open, so that the state tells "no tables" from "nothing recorded
    // about tables".
    state.tables.emplace();
    const std::vector<ObservationSet*> sets = w.observationSets();
    for (size_t i = 0; i < sets.size(); ++i) {
        // The set's index is stored with the geometry, because sets without an open table leave
        // gaps. With tables open for sets 0 and 2, the entries carry 0 and 2.
        if (const QMdiSubWindow* window = w.tableWindowOf(sets[i]))
            state.tables->push_back({ int(i), window->geometry() });
    }
    if (w.mapWindow() && w.mapView()) {
        MapWindowState map;
        map.geometry = w.mapWindow()->geometry();
        // The centre and scale are kept only once a view has been set; otherwise the geometry is
        // saved alone.
        if (w.mapView()->isViewSet()) {
            const QPointF centre = w.mapView()->getViewCentre();
            map.view = std::array<double, 3> { centre.x(), centre.y(), w.mapView()->getScale() };
        }
        state.map = map;
    }
    return state;
}

// Sections before `firstsection` keep their places. The index is not shifted: with `firstsection`
// 2, section 2 takes entry 2 of the state.
void restoreWindowState(MainWindow& w, const WindowState& state, int firstsection)
{
    const QRect desktop = availableDesktop();
    if (state.size) {
        QSize size = *state.size;
        if (!desktop.isEmpty()
            && (size.width() > desktop.width() || size.height() > desktop.height())) {
            logline(QStringLiteral("Window state: the main window's size %1 does not fit the "
                                   "screen (%2) and is shrunk to fit.")
                        .arg(sizeText(size), sizeText(desktop.size())));
            // Each dimension is bounded separately: 2560 x 900 on a desktop of 1920 x 1040 becomes
            // 1920 x 900.
            size = size.boundedTo(desktop.size());
        }
        w.resize(size);
    }
    if (state.pos) {
        // At least a corner of the title bar must be on a screen to take hold of the window.
        const QRect grip(*state.pos, QSize(std::min(w.width(), 100), 30));
        // The grip uses the width after the resize above. For a window 1200 wide on a desktop
        // starting at 0, x = -60 leaves 40 pixels of the grip inside and is accepted, while x =
        // -150 leaves none.
        if (desktop.isEmpty() || desktop.intersects(grip))
            w.move(*state.pos);
        else
            logline(QStringLiteral("Window state: the main window's position %1, %2 is off the "
                                   "screen and is not restored.")
                        .arg(state.pos->x())
                        .arg(state.pos->y()));
    }
    for (const DockWindowState& dock : state.docks)
        restoreDock(w, dock);

    // The work area takes its size from the main window's layout; it must be current before
    // the windows inside are placed in it.
    if (w.layout())
        w.layout()->activate();
    auto* workspace = w.findChild<QMdiArea*>(QStringLiteral("workspace"));
    // Without a work area the size stays invalid, which counts as empty, and the inner windows get
    // their saved geometry unfitted.
    const QSize area = workspace ? workspace->contentsRect().size() : QSize();

    const std::vector<CrossSection*> sections = w.crossSections();
    // A negative start counts as 0, and the loop ends with the shorter list, so extra sections or
    // extra entries are left alone.
    for (int i = std::max(firstsection, 0);
         i < int(sections.size()) && i < int(state.sections.size()); ++i) {
        CrossSection* cs = sections[size_t(i)];
        const SectionWindowState& section = state.sections[size_t(i)];
        if (section.geometry && cs->getWindow())
            restoreSubWindow(cs->getWindow(), *section.geometry, area,
                QStringLiteral("cross section %1").arg(i));
        if (section.splitter)
            restoreSplitter(cs, *section.splitter, i);
    }
    if (state.tables) {
        const std::vector<ObservationSet*> sets = w.observationSets();
        for (const TableWindowState& table : *state.tables) {
            // The index comes from the saved state and may exceed the sets of this project, so it
            // is checked before it is used.
            if (table.set < 0 || table.set >= int(sets.size())) {
                logline(QStringLiteral("Window state: there is no observation set %1 to open a "
                                       "table for.")
                            .arg(table.set));
                continue;
            }
            // The table is opened before its window is looked up, and the lookup may still give
            // null, in which case there is nothing to place.
            w.openObservationSetTableFor(sets[size_t(table.set)]);
            if (QMdiSubWindow* window = w.tableWindowOf(sets[size_t(table.set)]))
                restoreSubWindow(window, table.geometry, area,
                    QStringLiteral("the table of observation set %1").arg(table.set));
        }
    }
    // The saved geometry is what opens the map; a view without a geometry is not applied.
    if (state.map && state.map->geometry) {
        w.openMapView();
        if (QMdiSubWindow* window = w.mapWindow())
            restoreSubWindow(window, *state.map->geometry, area, QStringLiteral("the map"));
        if (state.map->view && w.mapView()) {
            const std::array<double, 3>& v = *state.map->view;
            // The array holds centre x, centre y and scale, in the order savedWindowState wrote
            // them.
            w.mapView()->setView(QPointF(v[0], v[1]), v[2]);
        }
    }
}

void saveWindowStateBeside(const MainWindow& w, const QString& projectfile)
{
    const QString ini = windowStatePath(projectfile);
    if (!writeWindowState(ini, savedWindowState(w)))
        logline(QStringLiteral("Could not save the window state to %1").arg(ini));
}

WindowState readWindowStateBeside(QWidget* parent, const QString& projectfile, int sections)
{
    const QString ini = windowStatePath(projectfile);
    const ReadResult check = ReadResult::checkFile(ini);
    // The warning requires the file to exist, so a project that has no state file beside it opens
    // without a message.
    if (QFileInfo::exists(ini) && check.refused)
        QMessageBox::warning(parent, QStringLiteral("Open Project"),
            QStringLiteral("The window state %1 was not read: %2.").arg(ini, check.reason));
    return check.refused ? WindowState() : readWindowState(ini, sections, keptDocks());
}
