#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

// The projects last opened or saved here, newest first, in the user's settings of the program
// ("File > Open Recent" and the empty work area's list). A project that has gone stays listed
// until it drops off the end; opening it then says why it cannot be opened.
class RecentProjects
{
public:
    static constexpr int maxrecent = 8;

    // At most maxrecent of them, without empty entries.
    static QStringList list();
    // Puts file at the top, once.
    static void remember(const QString& file);
    // Fills menu with an entry for each project ("&1 model.gravproj", its path as the tip),
    // which calls open with the path; the menu is disabled while there is none.
    static void fillMenu(QMenu* menu, const std::function<void(const QString&)>& open);
};
