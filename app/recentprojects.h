#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// The projects last opened or saved here, newest first, in the user's settings of the program
// ("File > Open Recent" and the empty work area's list). A project that cannot be opened now
// (moved, deleted, on a drive not mounted) stays remembered until it drops off the end, but is
// not offered while it cannot be opened.
class RecentProjects
{
public:
    static constexpr int maxrecent = 8;

    // At most maxrecent of them, without empty entries.
    static QStringList list();
    // Those of list() that are files that can be read now.
    static QStringList available();
    // Puts file at the top, once.
    static void remember(const QString& file);
    // What the user sees of each file: its name, and where projects of the same name are listed,
    // as much of its folder as tells it from the others ("survey.gravproj (north/2024)").
    static QStringList labels(const QStringList& files);
    // Fills menu with an entry for each available project ("&1 model.gravproj", its path as the
    // tip), which calls open with the path; the menu is disabled while there is none.
    static void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open);
};
