#include "app/recentprojects.h"
#include <QAction>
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

void RecentProjects::remember(const QString& file)
{
    QStringList recent = list();
    recent.removeAll(file);
    recent.prepend(file);
    QSettings settings(organization, application);
    settings.setValue(key, QVariant(recent.mid(0, maxrecent)));
}

void RecentProjects::fillMenu(QMenu* menu, const std::function<void(const QString&)>& open)
{
    menu->clear();
    const QStringList recent = list();
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        QAction* action
            = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        action->setToolTip(file);
        action->setStatusTip(file);
        action->setData(file);
        QObject::connect(action, &QAction::triggered, action, [open, file] { open(file); });
    }
    menu->setEnabled(!recent.isEmpty());
}
