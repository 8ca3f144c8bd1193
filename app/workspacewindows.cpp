/*
 * Sizes and places windows in an MDI area and builds the menu that arranges, activates and reopens
 * them. Both geometry functions take a maximised window back to normal, set the geometry and
 * maximise it again, so that the value is kept for its restoration. The two menu functions work on
 * one menu in a fixed order: windowMenu clears and refills it at each opening, and addReopenMenu,
 * connected later to the same signal, then appends its submenu. The area and the project are
 * captured as pointers and must outlive the menu.
 */
#include "app/workspacewindows.h"
#include "project/project.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>

namespace workspacewindows {

QSize fit(QSize wanted, QSize minimum, QSize area)
{
    // The minimum is applied last and so wins over the area. A wanted width of 1200 in an area of
    // 1000 gives 1000 with a minimum of 400, but 1100 with a minimum of 1100.
    const int w = std::max(std::min(wanted.width(), area.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), area.height()), minimum.height());
    return QSize(w, h);
}

void place(QMdiSubWindow* window, QSize wanted, QMdiArea* area)
{
    // A window shown while the active one is maximised is maximised by the area; sized here
    // it would stay at that size. Its size for when it is restored is set instead.
    if (window->isMaximized()) {
        // The call to itself goes one level deep, as showNormal has ended the maximised state that
        // led here.
        window->showNormal();
        place(window, wanted, area);
        window->showMaximized();
        return;
    }
    // What the title bar and borders add around the content. `wanted` and the size hint describe
    // the content alone, so the frame is added to both before they are compared with the area.
    const QSize frame = window->size() - (window->widget() ? window->widget()->size() : QSize());
    const QSize minimum
        = (window->widget() ? window->widget()->minimumSizeHint() : QSize()) + frame;
    const QSize size = fit(wanted + frame, minimum, area->viewport()->size());
    window->resize(size);
    // A window placed at the cascade's next step may run past the area; bring it back in.
    QPoint at = window->pos();
    const QSize room = area->viewport()->size();
    // A window 600 wide at x = 500 in a viewport of 1000 moves to 400. One larger than the
    // viewport goes to 0, which keeps its top left corner in view.
    at.setX(std::max(0, std::min(at.x(), room.width() - size.width())));
    at.setY(std::max(0, std::min(at.y(), room.height() - size.height())));
    window->move(at);
}

void setGeometry(QMdiSubWindow* window, const QRect& geometry)
{
    if (!window->isMaximized()) {
        window->setGeometry(geometry);
        return;
    }
    // A geometry set while the window is maximised would change its present size instead of the
    // one it returns to.
    window->showNormal();
    window->setGeometry(geometry);
    window->showMaximized();
}

QMenu* windowMenu(QMdiArea* area, QWidget* parent)
{
    QMenu* menu = new QMenu(QStringLiteral("&Window"), parent);
    menu->setObjectName(QStringLiteral("windowmenu"));
    auto fill = [menu, area]() {
        // Clearing also deletes the actions the menu owns, so no entry for a closed window
        // outlasts the next opening.
        menu->clear();
        const bool any = !area->subWindowList().isEmpty();
        menu->addAction(QStringLiteral("&Tile"), area, &QMdiArea::tileSubWindows)->setEnabled(any);
        menu->addAction(QStringLiteral("&Cascade"), area, &QMdiArea::cascadeSubWindows)
            ->setEnabled(any);
        menu->addAction(QStringLiteral("Ne&xt"), area, &QMdiArea::activateNextSubWindow,
                QKeySequence::NextChild)
            ->setEnabled(any);
        menu->addAction(QStringLiteral("Pre&vious"), area, &QMdiArea::activatePreviousSubWindow,
                QKeySequence::PreviousChild)
            ->setEnabled(any);
        if (!any)
            return;
        menu->addSeparator();
        int n = 0;
        for (QMdiSubWindow* w : area->subWindowList()) {
            ++n;
            // The window's own title comes first, then that of its content; with neither, the
            // entry shows just its number.
            const QString title = w->windowTitle().isEmpty()
                ? (w->widget() ? w->widget()->windowTitle() : QString())
                : w->windowTitle();
            // The first nine entries get their digit as the access key. From the tenth on there is
            // none, since "&10" would claim the key 1 again.
            QAction* a = menu->addAction(
                (n < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2")).arg(n).arg(title));
            a->setCheckable(true);
            a->setChecked(w == area->activeSubWindow());
            QObject::connect(
                a, &QAction::triggered, area, [area, w]() { area->setActiveSubWindow(w); });
        }
    };
    QObject::connect(menu, &QMenu::aboutToShow, menu, fill);
    // Filled once at once, so the menu has entries before it is first opened.
    fill();
    return menu;
}

// Must be called after windowMenu on the same menu. Qt runs slots in the order they were
// connected, so this fill comes after the one that clears the menu; the other way round the
// submenu would be removed just before the menu appears.
void addReopenMenu(QMenu* windowmenu, Project* project)
{
    QMenu* reopen = new QMenu(QStringLiteral("&Reopen"), windowmenu);
    reopen->setObjectName(QStringLiteral("reopenmenu"));
    // Runs after the Window menu has been rebuilt, which drops the submenu's entry.
    auto fill = [windowmenu, reopen, project]() {
        reopen->clear();
        const std::vector<std::shared_ptr<SectionDefinition>> closed = project->closedSections();
        // Returning here also leaves out the separator, so nothing trails the window list.
        if (closed.empty())
            return;
        int n = 0;
        for (const std::shared_ptr<SectionDefinition>& section : closed) {
            ++n;
            // The entry does not keep the closed section alive. If the project has let go of it by
            // the time of the click, lock gives null and nothing happens.
            const std::weak_ptr<SectionDefinition> weak = section;
            reopen->addAction((n < 10 ? QStringLiteral("&%1 %2") : QStringLiteral("%1 %2"))
                                  .arg(n)
                                  .arg(Project::sectionLabel(*section)),
                project, [project, weak]() {
                    if (const auto s = weak.lock())
                        project->reopenSection(s.get());
                });
        }
        windowmenu->addSeparator();
        // The submenu itself is kept between openings; only its entry in the Window menu is added
        // again.
        windowmenu->addMenu(reopen);
    };
    QObject::connect(windowmenu, &QMenu::aboutToShow, reopen, fill);
    fill();
}

}
