#include "app/sectionwindows.h"
#include "app/workspacewindows.h"
#include "crosssection/crosssection.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

SectionWindows::SectionWindows(Project* document, QMdiArea* workspace)
    : document(document)
    , workspace(workspace)
{
    connect(document, &Project::sectionChanged, this, &SectionWindows::sectionChanged);
    // A set renamed or reloaded under another name.
    connect(document, &Project::observationSetChanged, this, &SectionWindows::retitle);
}

void SectionWindows::sectionChanged(const SectionDefinition* section)
{
    const auto titled = titledlabels.find(section);
    if (titled == titledlabels.end() || titled->second != Project::sectionLabel(*section))
        retitle();
}

void SectionWindows::retitle()
{
    // A project of many sections is titled once, when all are open.
    if (openingproject || clearing)
        return;
    QHash<QString, int> count;
    std::vector<QString> labels;
    labels.reserve(crosssections.size());
    titledlabels.clear();
    for (const CrossSection* cs : crosssections) {
        labels.push_back(Project::sectionLabel(*cs->definition()));
        titledlabels[cs->definition()] = labels.back();
        ++count[labels.back()];
    }
    QHash<QString, int> rank;
    for (size_t i = 0; i < crosssections.size(); ++i) {
        QString title = QStringLiteral("Cross Section: ") + labels[i];
        if (count.value(labels[i]) > 1)
            title += QStringLiteral(" (%1)").arg(++rank[labels[i]]);
        if (QMdiSubWindow* window = crosssections[i]->getWindow()) {
            if (window->windowTitle() != title)
                window->setWindowTitle(title);
        }
    }
}

CrossSection* SectionWindows::crossSectionOf(const SectionDefinition* section) const
{
    for (CrossSection* cs : crosssections) {
        if (cs->definition() == section)
            return cs;
    }
    return nullptr;
}

void SectionWindows::open(SectionDefinition* section)
{
    CrossSection* cs = new CrossSection(document, section, nullptr);
    // In the order of the project's list, which a reopened section rejoins where it was.
    const size_t index = size_t(std::max(document->indexOfSection(section), 0));
    crosssections.insert(crosssections.begin() + std::min(index, crosssections.size()), cs);
    constexpr int placedbyarea = 8;
    const int made = int(crosssections.size()) - 1;
    const bool held = openingproject && made >= placedbyarea;
    // QMdiArea stacks a new window under any window that stays on top, and looks for one by
    // checking each of its windows against its list of windows: the square of their number for
    // every window added. A window that stays on top itself is just raised, so the project's
    // windows are added that way and lose the hint before they are shown; the emptied work area
    // has no window on top that they should have gone under.
    QMdiSubWindow* window = workspace->addSubWindow(
        cs, held ? Qt::SubWindow | Qt::WindowStaysOnTopHint : Qt::WindowFlags());
    if (held)
        window->setWindowFlags(window->windowFlags() & ~Qt::WindowStaysOnTopHint);
    cs->setWindow(window);
    connect(cs, &CrossSection::pointerTextChanged, this, &SectionWindows::pointerTextChanged);
    connect(cs, &QObject::destroyed, this, [this, cs]() {
        crosssections.erase(
            std::remove(crosssections.begin(), crosssections.end(), cs), crosssections.end());
        retitle();
    });
    // A window shown in a visible work area is placed by QMdiArea against every window already
    // there, and a window shown becomes the active one, which QMdiArea announces to every other
    // window: for the sections of a project both grow with the square of their number. Past the
    // first few, the project's windows are made with the area hidden, put on a cascade here, and
    // shown disabled (a disabled window is not activated); endOpening enables them and
    // activates the last one when the project is open.
    if (held) {
        if (workspace->isVisible())
            workspace->hide();
        window->setEnabled(false);
        heldwindows.push_back(window);
        for (QAction* a : window->actions()) {
            if (!a->shortcuts().isEmpty()) {
                heldshortcuts.emplace_back(a, a->shortcuts());
                a->setShortcuts(QList<QKeySequence>());
            }
        }
        constexpr int step = 24;
        const int k = (made - placedbyarea) % 16;
        window->move(step * k, step * k);
    }
    window->show();
    // Room for the controls and both panes, within the work area; a section that comes back
    // takes the place its window had.
    workspacewindows::place(window, QSize(1000, 760), workspace);
    closedwindows.erase(std::remove_if(closedwindows.begin(), closedwindows.end(),
                            [](const ClosedWindow& c) { return c.section.expired(); }),
        closedwindows.end());
    for (const ClosedWindow& c : closedwindows) {
        if (c.section.lock().get() == section) {
            workspacewindows::setGeometry(window, c.geometry);
            cs->restoreSplitter(c.splitter);
        }
    }
    retitle();
    // Each window made posts a polish and a layout request for its widgets, and at each layout
    // request Qt searches all posted events for one to merge it with. Delivered as each window
    // is made (they do nothing while it is hidden), the queue stays short instead of holding
    // those of every window.
    if (held) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void SectionWindows::drop(SectionDefinition* section)
{
    for (CrossSection* cs : crosssections) {
        if (cs->definition() == section && cs->getWindow())
            closedwindows.push_back({ document->sectionShared(section), cs->getWindow()->geometry(),
                cs->saveSplitter() });
    }
    crosssections.erase(std::remove_if(crosssections.begin(), crosssections.end(),
                            [section](CrossSection* cs) { return cs->definition() == section; }),
        crosssections.end());
    retitle();
}

void SectionWindows::beginOpening()
{
    openingproject = true;
}

void SectionWindows::endOpening()
{
    openingproject = false;
    retitle();
    // Shown, each held window reports the place it was given, and at each report QMdiArea
    // measures all its windows for its scroll bars, unless they are off: they are turned off
    // meanwhile, and turning them back on measures once.
    const Qt::ScrollBarPolicy horizontal = workspace->horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vertical = workspace->verticalScrollBarPolicy();
    if (!heldwindows.empty()) {
        workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Each widget shown, and each window enabled, asks for its own repaint, and Qt clips each
    // such request against every window stacked above its own: the square of their number. A
    // request inside a region already due to be repainted whole is not clipped; a widget over
    // the whole main window, hidden, makes all of it so until the next paint.
    QWidget* top = workspace->window();
    const bool repaintwhole = !heldwindows.empty() && top->isVisible();
    if (repaintwhole) {
        QWidget cover(top);
        cover.setGeometry(top->rect());
        cover.show();
        cover.hide();
    }
    if (workspace->isHidden())
        workspace->show();
    if (heldwindows.empty())
        return;
    for (const QPointer<QMdiSubWindow>& window : heldwindows) {
        if (window)
            window->setEnabled(true);
    }
    workspace->setHorizontalScrollBarPolicy(horizontal);
    workspace->setVerticalScrollBarPolicy(vertical);
    for (const auto& held : heldshortcuts) {
        if (held.first)
            held.first->setShortcuts(held.second);
    }
    heldshortcuts.clear();
    if (heldwindows.back())
        workspace->setActiveSubWindow(heldwindows.back());
    heldwindows.clear();
    // The repaints each shown widget posted for itself lie in the main window, repainted whole;
    // dropped, they leave the layout requests few events to search. Another window that had
    // one pending is repainted whole too.
    if (repaintwhole) {
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != top && w->isVisible())
                w->update();
        }
    }
}

void SectionWindows::beginClearing()
{
    // Each window that goes retitles the others, and makes a visible work area measure all the
    // others for its scroll bars: for all the windows of a project, the square of their number.
    // They are titled once at the end, and the scroll bars stay off meanwhile.
    clearing = true;
    scrollbarsheld = workspace->isVisible() && !crosssections.empty();
    if (!scrollbarsheld)
        return;
    horizontalbeforeclearing = workspace->horizontalScrollBarPolicy();
    verticalbeforeclearing = workspace->verticalScrollBarPolicy();
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SectionWindows::endClearing()
{
    clearing = false;
    if (scrollbarsheld) {
        scrollbarsheld = false;
        workspace->setHorizontalScrollBarPolicy(horizontalbeforeclearing);
        workspace->setVerticalScrollBarPolicy(verticalbeforeclearing);
    }
    retitle();
}
