#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

// The frame: menus, tool bar, docks, log, title and the unsaved-work question.
class TestMainWindow : public QObject
{
    Q_OBJECT

    static QAction* menuAction(MainWindow& mw, const QString& menu, const QString& entry)
    {
        for (QAction* m : mw.menuBar()->actions()) {
            if (m->text() != menu)
                continue;
            for (QAction* a : m->menu()->actions())
                if (a->text() == entry)
                    return a;
        }
        return nullptr;
    }

private slots:
    // Help opens on a usage page (canvas mouse actions, margin scroll, vertex menu, units,
    // offset modes), keeps the about text on its own tab, and closes with its Close button.
    void helpShowsUsageAndCloses()
    {
        MainWindow mw;
        QString usage;
        QStringList tabs;
        bool closed = false;
        testsupport::answerModal([&](QWidget* w) {
            QTextBrowser* page = w->findChild<QTextBrowser*>(QStringLiteral("usage"));
            if (!page)
                return;
            usage = page->toPlainText();
            QTabWidget* t = w->findChild<QTabWidget*>(QStringLiteral("helptabs"));
            for (int i = 0; i < t->count(); ++i)
                tabs << t->tabText(i);
            QVERIFY(t->currentWidget() == page);
            testsupport::clickButton(w, "closebutton");
            closed = !w->isVisible();
        });
        mw.helpSlot();
        QVERIFY(closed);
        QCOMPARE(tabs, (QStringList { "Using Tolvane", "About" }));
        for (const char* words : { "Move a body", "Resize a sphere", "Vertex menu",
                 "margin left of the canvas", "Display units", "Best fit", "Anchor", "Manual" })
            QVERIFY2(usage.contains(QLatin1String(words)), words);
    }

    void frame()
    {
        MainWindow mw;
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        QStringList menus;
        for (QAction* m : mw.menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus, (QStringList { "&File", "&Edit", "&Model", "&Add", "&Window", "&Help" }));
        QCOMPARE(
            menuAction(mw, "&File", "&Save Project")->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(menuAction(mw, "&File", "&Quit")->shortcut(), QKeySequence(QKeySequence::Quit));
        QVERIFY(menuAction(mw, "&Add", "&Cross Section"));
        QVERIFY(menuAction(mw, "&Model", "&Offset options..."));

        QToolBar* toolbar = mw.findChild<QToolBar*>("toolbar");
        QVERIFY(toolbar);
        QCOMPARE(mw.toolBarArea(toolbar), Qt::LeftToolBarArea);
        QStringList tools;
        for (QAction* a : toolbar->actions())
            tools << (a->isSeparator() ? "|" : a->text());
        QCOMPARE(tools,
            (QStringList { "New Project", "Save Project", "Open Project", "|", "Display Units",
                "Offset Options", "|", "Add Cross Section/Profile", "Add Observation Set", "|",
                "Add Sphere", "Add Cylinder", "Add Polygon Prism", "Add Point Cloud" }));
        for (QAction* a : toolbar->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());

        auto* massdock = mw.findChild<QDockWidget*>("massdockwidget");
        auto* obsdock = mw.findChild<QDockWidget*>("obsdockwidget");
        auto* logdock = mw.findChild<QDockWidget*>("consoledockwidget");
        QVERIFY(massdock && obsdock && logdock);
        QCOMPARE(massdock->windowTitle(), QString("Mass Index"));
        QCOMPARE(mw.dockWidgetArea(massdock), Qt::LeftDockWidgetArea);
        QCOMPARE(mw.dockWidgetArea(obsdock), Qt::LeftDockWidgetArea);
        QVERIFY(mw.findChild<QMdiArea*>("workspace"));
        mw.show();
        QVERIFY(massdock->isVisible());
        QVERIFY(massdock->y() < obsdock->y());
        QVERIFY(!logdock->isVisible());
        // The log dock comes back through the dock area's standard context menu.
        QMenu* popup = mw.createPopupMenu();
        QVERIFY(popup->actions().contains(logdock->toggleViewAction()));
        delete popup;

        QStringList massactions, obsactions;
        for (QAction* a : testsupport::massIndexView(mw)->actions())
            massactions << a->text();
        for (QAction* a : testsupport::obsIndexList(mw)->actions())
            obsactions << a->text();
        QCOMPARE(massactions,
            (QStringList {
                "Edit...", "Remove", "Move item up", "Move item down", "Duplicate item" }));
        QCOMPARE(obsactions,
            (QStringList { "Reload", "Locate...", "Remove", "Open table", "Save results as...",
                "Use in best fit" }));
    }

    void icons()
    {
        MainWindow mw;
        // The application icon is an Apple icon file with several resolutions, read by Qt's plugin.
        QVERIFY(!mw.windowIcon().isNull());
        QVERIFY(mw.windowIcon().availableSizes().size() >= 3);
        QVERIFY(!mw.windowIcon().pixmap(32).isNull());
        const char* images[] = { ":/new", ":/save", ":/open", ":/units", ":/offset",
            ":/crosssection", ":/observationset", ":/sphere24.1", ":/cylinder24.1", ":/prism24.1",
            ":/cloud24.1" };
        for (const char* path : images)
            QCOMPARE(QImage(path).size(), QSize(24, 24));
        const char* small[]
            = { ":/SphereItem", ":/CylinderItem", ":/PolygonPrismItem", ":/CloudItem", ":/check",
                  ":/uncheck", ":/eye", ":/dimeye", ":/scalearrows", ":/movearrows" };
        for (const char* path : small)
            QCOMPARE(QImage(path).size(), QSize(16, 16));
    }

    void logConsole()
    {
        MainWindow mw;
        logline("first problem");
        logline("\tsecond");
        QVERIFY(
            LogConsole::text().startsWith("Tolvane. Beginning log.\n\nfirst problem\n\tsecond"));
        LogView* view = mw.findChild<LogView*>("console");
        QCOMPARE(LogConsole::globalconsole, view);
        {
            // Lines logged during a batch arrive together, when the outermost batch ends.
            LogConsole::Batch batch;
            logline("one");
            {
                LogConsole::Batch inner;
                logline("two");
            }
            QVERIFY(!view->logModel()->text().contains("one"));
        }
        QVERIFY(LogConsole::text().endsWith("\tsecond\none\ntwo"));
        QCOMPARE(view->model()->rowCount(), 6);
        // Tabs are shown expanded, as a console shows them; the text keeps them.
        QCOMPARE(view->model()->index(3, 0).data().toString(), QString(8, ' ') + "second");
        // A text with a line break spans rows but stays one text.
        logline("anchor\n  offset 0");
        QCOMPARE(view->model()->rowCount(), 8);
        QVERIFY(LogConsole::text().endsWith("two\nanchor\n  offset 0"));
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void problemsReachTheUser()
    {
        MainWindow mw;
        mw.show();
        auto* dock = mw.findChild<QDockWidget*>("consoledockwidget");
        QVERIFY(dock->isHidden());
        mw.reportProblem("Line A: 3 lines skipped, see Log");
        QCOMPARE(mw.statusBar()->currentMessage(), QString("Line A: 3 lines skipped, see Log"));
        QVERIFY(dock->isVisible());
    }

    void logKeepsTheNewestLines()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model);
        model.setMaxLines(3);
        model.append({ "a", "b" });
        QCOMPARE(model.text(), QString("a\nb"));
        model.append({ "c\nd" });
        QCOMPARE(model.droppedLines(), size_t(1));
        QCOMPARE(model.text(), QString("[1 earlier lines dropped]\nb\nc\nd"));
        QCOMPARE(model.rowCount(), 4);
        model.append({ "e", "f", "g" });
        QCOMPARE(model.text(), QString("[4 earlier lines dropped]\ne\nf\ng"));
        QCOMPARE(model.index(0, 0).data().toString(), QString("[4 earlier lines dropped]"));
        QCOMPARE(model.index(3, 0).data().toString(), QString("g"));
    }

    void saveLog()
    {
        MainWindow mw;
        logline("to be kept");
        QTemporaryDir dir;
        const QString file = dir.filePath("log.txt");
        LogView* view = mw.findChild<LogView*>("console");
        QAction* save = nullptr;
        for (QAction* a : view->actions())
            if (a->text() == "Save Log...")
                save = a;
        QVERIFY(save);
        testsupport::answerModal([file](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY(d);
            d->selectFile(file);
            static_cast<QDialog*>(d)->accept();
        });
        save->trigger();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), LogConsole::text() + "\n");
    }

    void title()
    {
        MainWindow mw;
        mw.project()->setSaved(false);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
        mw.project()->setPath("/p/q/model.gravproj");
        QCOMPARE(mw.windowTitle(), QString("Tolvane: */p/q/model.gravproj"));
        mw.project()->setSaved(true);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: /p/q/model.gravproj"));
    }

    void closing_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("saved asks nothing") << false << 0 << true;
        QTest::newRow("cancel keeps the window") << true << int(QMessageBox::Cancel) << false;
        QTest::newRow("discard closes") << true << int(QMessageBox::Discard) << true;
    }

    void closing()
    {
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        MainWindow mw;
        mw.show();
        mw.project()->setSaved(!unsaved);
        bool asked = false;
        if (unsaved) {
            testsupport::answerModal([&asked, answer](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                asked = box->text() == "You have unsaved work."
                    && box->informativeText() == "Do you want to save your project before exiting?";
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Save));
                box->button(QMessageBox::StandardButton(answer))->click();
            });
        }
        // "&Quit" goes through the same question as the close button.
        menuAction(mw, "&File", "&Quit")->trigger();
        QCOMPARE(asked, unsaved);
        QCOMPARE(mw.isVisible(), !closes);
        if (unsaved && !closes)
            QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
