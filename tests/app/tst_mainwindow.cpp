#include "app/logconsole.h"
#include "app/mainwindow.h"
#include "tests/support/testsupport.h"
#include <QDockWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>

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
    void frame()
    {
        MainWindow mw;
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        QStringList menus;
        for (QAction* m : mw.menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus, (QStringList { "&File", "&Model", "&Add", "&Help" }));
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
        for (QAction* a : mw.massIndexView()->actions())
            massactions << a->text();
        for (QAction* a : mw.obsIndexList()->actions())
            obsactions << a->text();
        QCOMPARE(massactions,
            (QStringList {
                "Edit...", "Remove", "Move item up", "Move item down", "Duplicate item" }));
        QCOMPARE(
            obsactions, (QStringList { "Reload", "Remove", "Open table", "Save results as..." }));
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
        const QString text = LogConsole::globalconsole->toPlainText();
        QVERIFY(text.startsWith("Tolvane. Beginning log.\n\nfirst problem\n\tsecond"));
        QCOMPARE(LogConsole::globalconsole->wordWrapMode(), QTextOption::NoWrap);
        {
            // Lines logged during a batch arrive together, as the same paragraphs.
            LogConsole::Batch batch;
            logline("one");
            {
                LogConsole::Batch inner;
                logline("two");
            }
            QVERIFY(!LogConsole::globalconsole->toPlainText().contains("one"));
        }
        QVERIFY(LogConsole::globalconsole->toPlainText().endsWith("\tsecond\none\ntwo"));
        QCOMPARE(LogConsole::globalconsole->document()->blockCount(), 6);

        // A long reading logged while the log is hidden waits until the log is shown.
        mw.show();
        {
            LogConsole::Batch batch;
            for (int i = 0; i < LogConsole::deferredlines; ++i)
                logline(QString("line %1").arg(i));
        }
        logline("after");
        QVERIFY(!LogConsole::globalconsole->toPlainText().contains("line 0"));
        mw.findChild<QDockWidget*>("consoledockwidget")->show();
        const QStringList lines = LogConsole::globalconsole->toPlainText().split('\n');
        QCOMPARE(lines.size(), 6 + LogConsole::deferredlines + 1);
        QCOMPARE(lines[5], QString("two"));
        QCOMPARE(lines[6], QString("line 0"));
        QCOMPARE(lines.last(), QString("after"));
        QVERIFY(LogConsole::globalconsole->isReadOnly());
    }

    void title()
    {
        MainWindow mw;
        mw.setSaved(false);
        QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
        mw.setCurrentProjectFile("/p/q/model.gravproj");
        QCOMPARE(mw.windowTitle(), QString("Tolvane: */p/q/model.gravproj"));
        mw.setSaved(true);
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
        mw.setSaved(!unsaved);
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
