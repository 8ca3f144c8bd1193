/*
 * Builds a start panel on the MDI area's viewport and decides when it is visible. The constructor
 * makes the fixed buttons and connects the project's and the work area's change signals to
 * updateWelcome, which tests for emptiness, rebuilds the recent list, then sizes, centres and
 * shows the panel, or just hides it. Clicks open nothing here: they leave as signals carrying a
 * path, or none for the free choice. An event filter on the viewport repeats the centring when the
 * area is resized. The project and the work area are held as plain pointers and must outlive the
 * panel's use of them.
 */
#include "app/welcomepanel.h"
#include "app/recentprojects.h"
#include "observation/observationset.h"
#include "project/project.h"
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

WelcomePanel::WelcomePanel(const Project* document, QMdiArea* workspace)
    : QWidget(workspace->viewport())
    , document(document)
    , workspace(workspace)
{
    setObjectName(QStringLiteral("welcome"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("<h2>Tolvane</h2>"));
    layout->addWidget(title);
    auto* example = new QPushButton(QStringLiteral("Open the example project"));
    // updateWelcome looks the button up by this name to enable or disable it, so the two strings
    // must stay equal.
    example->setObjectName(QStringLiteral("openexample"));
    // The example is searched for again at the click, so one that has gone since the button was
    // enabled emits nothing.
    connect(example, &QPushButton::clicked, this, [this] {
        const QString file = exampleProject();
        if (!file.isEmpty())
            emit openProjectRequested(file);
    });
    layout->addWidget(example);
    auto* open = new QPushButton(QStringLiteral("Open..."));
    open->setObjectName(QStringLiteral("openproject"));
    connect(open, &QPushButton::clicked, this, &WelcomePanel::openRequested);
    layout->addWidget(open);
    recentbox = new QWidget;
    recentbox->setObjectName(QStringLiteral("welcomerecent"));
    new QVBoxLayout(recentbox);
    recentbox->layout()->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(recentbox);
    // The panel is a child of the viewport but in no layout of it, so it has to watch the
    // viewport's resize events to stay centred.
    workspace->viewport()->installEventFilter(this);
    for (auto signal : { &Project::viewsChanged, &Project::effectsChanged })
        connect(document, signal, this, &WelcomePanel::updateWelcome);
    connect(document, &Project::pathChanged, this, &WelcomePanel::updateWelcome);
    connect(document, &Project::bodyInserted, this, &WelcomePanel::updateWelcome);
    connect(document, &Project::bodyRemoved, this, &WelcomePanel::updateWelcome);
    connect(document, &Project::observationSetInserted, this, &WelcomePanel::updateWelcome);
    connect(document, &Project::sectionInserted, this, &WelcomePanel::updateWelcome);
    connect(workspace, &QMdiArea::subWindowActivated, this, &WelcomePanel::updateWelcome);
    updateWelcome();
}

QString WelcomePanel::exampleProject()
{
    // The folders are tried in order and the first that holds the file wins, so a copy beside the
    // executable goes before the folder compiled in. The canonical path removes the ".." parts and
    // resolves symbolic links.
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

void WelcomePanel::updateWelcome()
{
    // The QPointer becomes null when the box is deleted; a signal arriving after that has no list
    // to fill.
    if (!recentbox)
        return;
    // All four must be empty. A project with a path but no content therefore hides the panel too.
    const bool empty = workspace->subWindowList().isEmpty() && document->path().isEmpty()
        && document->bodies().empty() && document->observationSets().empty();
    if (!empty) {
        hide();
        return;
    }
    if (auto* example = findChild<QPushButton*>(QStringLiteral("openexample")))
        example->setEnabled(!exampleProject().isEmpty());
    // The recent projects, each a button that opens it.
    QLayout* list = recentbox->layout();
    // Later: one of them may be the button whose click got here.
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater acts only once control is back in the event loop, so the old button is
            // hidden now to keep it from showing among the new ones.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands the item to the caller, and deleting the item does not delete its widget.
        delete item;
    }
    const QStringList recent = RecentProjects::available();
    const QStringList names = RecentProjects::labels(recent);
    if (!recent.isEmpty())
        list->addWidget(new QLabel(QStringLiteral("Recent projects:")));
    // Names and paths are matched by index, so labels must return one entry per path in the same
    // order.
    for (int i = 0; i < recent.size(); ++i) {
        const QString file = recent[i];
        auto* button = new QPushButton(names[i]);
        button->setObjectName(QStringLiteral("recent%1").arg(i));
        button->setToolTip(file);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(
            button, &QPushButton::clicked, this, [this, file] { emit openProjectRequested(file); });
        list->addWidget(button);
    }
    // The size comes first because centre reads the panel's width and height, and the rebuilt list
    // may have changed both.
    adjustSize();
    centre();
    show();
    raise();
}

void WelcomePanel::centre()
{
    // The panel sits in the middle across and a third of the free height down. A panel of 300 x
    // 400 in an area of 1000 x 700 goes to x = 350, y = 100. The lower bound of 0 keeps its top
    // left corner in view when the area is smaller than the panel.
    const QSize area = workspace->viewport()->size();
    move(std::max(0, (area.width() - width()) / 2), std::max(0, (area.height() - height()) / 3));
}

bool WelcomePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden panel is skipped, as updateWelcome centres it before showing it. The event is
    // passed on, so the viewport still handles its own resize.
    if (watched == workspace->viewport() && event->type() == QEvent::Resize && isVisible())
        centre();
    return QWidget::eventFilter(watched, event);
}
