/*
 * Keeps a short list of project paths in the user's settings and offers it as menu entries.
 * Nothing is cached: each call reads the settings again, so a change made by remember() shows at
 * the next fillMenu(). The menu is built from list(), narrowed by available() to the readable
 * files, which labels() then names so that equal file names can be told apart.
 */
#include "app/recentprojects.h"
#include "model/readresult.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QVariant>

namespace {

// The user's settings of this program, outside every project: only the recent projects.
const QString organization = QStringLiteral("Tolvane");
const QString application = QStringLiteral("Tolvane");
const QString key = QStringLiteral("recentprojects");

}

QStringList RecentProjects::list()
{
    QSettings settings(organization, application);
    QStringList recent = settings.value(key).toStringList();
    recent.removeAll(QString());
    return recent.mid(0, maxrecent);
}

QStringList RecentProjects::available()
{
    QStringList files;
    for (const QString& file : list()) {
        if (!ReadResult::checkFile(file).refused)
            files << file;
    }
    return files;
}

// The result runs parallel to files: label i belongs to file i, which fillMenu() relies on. Only
// the files passed in are compared, so a project that is not offered never lengthens another's
// label.
QStringList RecentProjects::labels(const QStringList& files)
{
    // The folders of each file, innermost last.
    std::vector<QStringList> folders;
    for (const QString& file : files)
        folders.push_back(QFileInfo(file).absolutePath().split(QLatin1Char('/')));
    // The last `depth` folders of file i; all of them, from the root, when it has no more.
    auto tail = [&folders](int i, int depth) {
        const QStringList& f = folders[size_t(i)];
        if (depth >= f.size())
            return QDir::toNativeSeparators(f.join(QLatin1Char('/')));
        return QDir::toNativeSeparators(f.mid(f.size() - depth).join(QLatin1Char('/')));
    };
    QStringList labels;
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QFileInfo(files[i]).fileName();
        QList<int> same;
        for (int j = 0; j < files.size(); ++j) {
            if (j != i && QFileInfo(files[j]).fileName() == name)
                same << j;
        }
        if (same.isEmpty()) {
            labels << name;
            continue;
        }
        // Grows the folder part until no namesake shares it. For /a/north/2024/s and
        // /a/south/2024/s, depth 1 gives "2024" twice, and depth 2 gives "north/2024" and
        // "south/2024", where it stops. The bound ends the loop with the whole folder when the
        // same path is listed twice.
        int depth = 1;
        const int most = int(folders[size_t(i)].size());
        auto distinct = [&]() {
            for (int j : same) {
                if (tail(j, depth) == tail(i, depth))
                    return false;
            }
            return true;
        };
        while (depth < most && !distinct())
            ++depth;
        labels << QStringLiteral("%1 (%2)").arg(name, tail(i, depth));
    }
    return labels;
}

void RecentProjects::remember(const QString& file)
{
    QStringList recent = list();
    // Removed before it is prepended, so reopening a project moves it to the top instead of
    // listing it twice. With a full list of eight, a new path pushes out the oldest.
    recent.removeAll(file);
    recent.prepend(file);
    QSettings settings(organization, application);
    settings.setValue(key, QVariant(recent.mid(0, maxrecent)));
}

void RecentProjects::fillMenu(QMenu* menu, const std::function<void(const QString&)>& open)
{
    menu->clear();
    const QStringList recent = available();
    const QStringList names = labels(recent);
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(names[i]));
        action->setToolTip(file);
        action->setStatusTip(file);
        action->setData(file);
        // The lambda holds its own copies of the path and the callback, as it runs long after this
        // method returns. With the action as context, the connection ends when the action is
        // deleted.
        QObject::connect(action, &QAction::triggered, action, [open, file] { open(file); });
    }
    menu->setEnabled(!recent.isEmpty());
}
