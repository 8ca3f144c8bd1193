/*
 * Exercises the main window from outside: tests trigger menu and context-menu actions, change the
 * project or write log lines, then read the outcome from widgets looked up by object name, from
 * the title, the status bar and the log text. Dialogs that would block are answered by a handler,
 * which must be installed before the call that opens them. The log text and the switch for echoing
 * lines are static, so they outlive a single call; tests that switch echoing on switch it off
 * again. Two tests work on a bare log model, to pin its limits without a window.
 */
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "model/logsink.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QAbstractItemModelTester>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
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

private slots:
    // Help opens on a usage page (canvas mouse actions, margin scroll, vertex menu, units,
    // offset modes), keeps the about text on its own tab, and closes with its Close button.
    void helpShowsUsageAndCloses()
    {
        MainWindow mw;
        // These locals carry the findings out of the handler, so the texts can be checked after
        // the dialog has closed.
        QString usage;
        QString about;
        QStringList tabs;
        bool closed = false;
        testsupport::answerModal([&](QWidget* w) {
            QTextBrowser* page = w->findChild<QTextBrowser*>(QStringLiteral("usage"));
            // On this way out the flag below stays false and the tab list empty, so the checks
            // after the call cannot pass by accident.
            if (!page)
                return;
            usage = page->toPlainText();
            QTabWidget* t = w->findChild<QTabWidget*>(QStringLiteral("helptabs"));
            for (int i = 0; i < t->count(); ++i)
                tabs << t->tabText(i);
            // The about page may spread its text over several labels; joined with line breaks they
            // can be searched as one string.
            for (QLabel* label : t->widget(1)->findChildren<QLabel*>())
                about += label->text() + QLatin1Char('\n');
            QVERIFY(t->currentWidget() == page);
            testsupport::clickButton(w, "closebutton");
            // Read inside the handler, straight after the click, while the dialog pointer is known
            // to be valid.
            closed = !w->isVisible();
        });
        mw.helpSlot();
        QVERIFY(closed);
        QCOMPARE(tabs, (QStringList { "Using Tolvane", "About" }));
        // Each phrase serves both as the text to look for and as the failure message, so a failing
        // run names the phrase that is absent. The two adjacent literals near the end join into
        // the single phrase "PNG, JPEG, TIFF or SVG".
        for (const char* words : { "Move a body", "Resize a sphere", "Vertex menu",
                 "margin left of the canvas", "Display units", "Best fit", "Anchor", "Manual",
                 "Observation sets", "-999999", "Point clouds", "Fit Densities", "at bound",
                 "Ctrl+Y", "Undo History", "Save results as...", "Save Picture...",
                 "PNG, JPEG, "
                 "TIFF or SVG",
                 "Log every line read" })
            QVERIFY2(usage.contains(QLatin1String(words)), words);
        // About names what ships with the program, nothing that does not.
        QVERIFY(!about.contains(QLatin1String("download")));
        for (const char* words : { "tolvane-cli", "examples/channel.gravproj", "README" })
            QVERIFY2(about.contains(QLatin1String(words)), words);
    }

    // Pins the parts of the window a user sees first. Order matters in the menu, tool bar and
    // context-menu lists, because whole string lists are compared; adding, renaming or moving an
    // entry means changing the expected list too.
    void frame()
    {
        MainWindow mw;
        QCOMPARE(mw.windowTitle(), QString("Tolvane: New Project"));
        QStringList menus;
        for (QAction* m : mw.menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus, (QStringList { "&File", "&Edit", "&Model", "&Add", "&Window", "&Help" }));
        // The expected shortcut is built from the standard key, not from a fixed combination, so
        // the test follows the binding of the platform it runs on.
        QCOMPARE(testsupport::menuAction(mw, "&File", "&Save Project")->shortcut(),
            QKeySequence(QKeySequence::Save));
        QCOMPARE(testsupport::menuAction(mw, "&File", "&Quit")->shortcut(),
            QKeySequence(QKeySequence::Quit));
        QVERIFY(testsupport::menuAction(mw, "&Add", "&Cross Section"));
        QVERIFY(testsupport::menuAction(mw, "&Model", "&Offset options..."));

        QToolBar* toolbar = mw.findChild<QToolBar*>("toolbar");
        QVERIFY(toolbar);
        QCOMPARE(mw.toolBarArea(toolbar), Qt::LeftToolBarArea);
        QStringList tools;
        // Separators are written as "|", so the comparison also fixes how the buttons are grouped,
        // not just their order.
        for (QAction* a : toolbar->actions())
            tools << (a->isSeparator() ? "|" : a->text());
        QCOMPARE(tools,
            (QStringList { "New Project", "Save Project", "Open Project", "|", "Display Units",
                "Offset Options", "|", "Add Cross Section/Profile", "&Map", "Add Observation Set",
                "|", "Add Sphere", "Add Cylinder", "Add Polygon Prism", "Add Point Cloud" }));
        // Separators have no picture and are let through; a button whose image did not load would
        // show up here as a null icon.
        for (QAction* a : toolbar->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());

        auto* massdock = mw.findChild<QDockWidget*>("massdockwidget");
        auto* obsdock = mw.findChild<QDockWidget*>("obsdockwidget");
        auto* logdock = mw.findChild<QDockWidget*>("consoledockwidget");
        // All three pointers are tested before the first one is used, so a renamed dock fails here
        // and does not crash the lines below.
        QVERIFY(massdock && obsdock && logdock);
        QCOMPARE(massdock->windowTitle(), QString("Mass Index"));
        QCOMPARE(mw.dockWidgetArea(massdock), Qt::LeftDockWidgetArea);
        QCOMPARE(mw.dockWidgetArea(obsdock), Qt::LeftDockWidgetArea);
        QVERIFY(mw.findChild<QMdiArea*>("workspace"));
        // A child of a window that is not shown reports itself as not visible, so visibility and
        // position are checked after this call. The log dock must still be hidden then.
        mw.show();
        QVERIFY(massdock->isVisible());
        // Both docks sit in the left area, and y grows downwards, so the smaller value puts the
        // body list above the observation list.
        QVERIFY(massdock->y() < obsdock->y());
        QVERIFY(!logdock->isVisible());
        // The log dock comes back through the dock area's standard context menu.
        QMenu* popup = mw.createPopupMenu();
        QVERIFY(popup->actions().contains(logdock->toggleViewAction()));
        // createPopupMenu hands the menu over to its caller, so it has to be deleted here.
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
                "Use in best fit", "Regional..." }));
    }

    // Checks that the pictures can be loaded and have their expected size. A path that cannot be
    // read gives a null image of size 0 x 0, so the size comparison catches an absent resource as
    // well as a wrongly scaled one.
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
        const char* small[] = { ":/SphereItem", ":/CylinderItem", ":/PolygonPrismItem",
            ":/CloudItem", ":/check", ":/uncheck", ":/eye", ":/dimeye" };
        for (const char* path : small)
            QCOMPARE(QImage(path).size(), QSize(16, 16));
        // The canvas's handle pictures come with the section library, where its tests see them
        // drawn.
    }

    // Follows lines from logline to the view. The window comes first, because it holds the view
    // that the global console pointer must refer to.
    void logConsole()
    {
        MainWindow mw;
        logline("first problem");
        logline("\tsecond");
        // The log opens with a greeting and an empty line, which count as rows in the numbers
        // further down.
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
            // At this point the inner batch has ended and the outer one is still alive, so this
            // shows that ending a nested batch does not release the lines.
            QVERIFY(!view->logModel()->text().contains("one"));
        }
        // Both lines arrive after the outer block closes, in the order they were logged.
        QVERIFY(LogConsole::text().endsWith("\tsecond\none\ntwo"));
        // The six rows are the greeting, the empty line, "first problem", "second", "one" and
        // "two". That makes "second" row 3, counted from zero.
        QCOMPARE(view->model()->rowCount(), 6);
        // Tabs are shown expanded, as a console shows them; the text keeps them.
        QCOMPARE(view->model()->index(3, 0).data().toString(), QString(8, ' ') + "second");
        // A text with a line break spans rows but stays one text.
        logline("anchor\n  offset 0");
        // The one call adds two rows, 6 + 2 = 8, while the text holds the line break as it was
        // given.
        QCOMPARE(view->model()->rowCount(), 8);
        QVERIFY(LogConsole::text().endsWith("two\nanchor\n  offset 0"));
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A reported problem goes to the status bar and also opens the log dock, since the message
    // sends the user there. The dock has to be hidden beforehand, or its being visible afterwards
    // would prove nothing.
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

    // Walks the line limit through its cases: below it, just over it, and a batch that replaces
    // everything kept. The limit counts log lines; the notice about dropped lines is an extra row
    // on top.
    void logKeepsTheNewestLines()
    {
        LogModel model;
        // The tester watches the model's signals and row counts during each change, so a row
        // inserted or removed without proper notice fails the test even if the final text is
        // right.
        QAbstractItemModelTester tester(&model);
        model.setMaxLines(3);
        model.append({ "a", "b" });
        QCOMPARE(model.text(), QString("a\nb"));
        // A text with a line break counts as two lines: a, b, c and d make four against a limit of
        // three, so "a" goes. The row count is then 4, three lines and the notice.
        model.append({ "c\nd" });
        QCOMPARE(model.droppedLines(), size_t(1));
        QCOMPARE(model.text(), QString("[1 earlier lines dropped]\nb\nc\nd"));
        QCOMPARE(model.rowCount(), 4);
        // Three new lines push out b, c and d, which raises the total dropped from 1 to 4. The
        // number is a running sum, not that of the last append.
        model.append({ "e", "f", "g" });
        QCOMPARE(model.text(), QString("[4 earlier lines dropped]\ne\nf\ng"));
        QCOMPARE(model.index(0, 0).data().toString(), QString("[4 earlier lines dropped]"));
        QCOMPARE(model.index(3, 0).data().toString(), QString("g"));
    }

    // The log is bounded by bytes as well as by lines; rows that would go at once are never
    // shown, and one very long line is kept cut.
    void logKeepsItsBytesBounded()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model);
        model.setMaxBytes(1000);
        // The number is padded to three digits, so all lines have the same length of 19
        // characters. A hundred of them are 1900 characters, more than the limit allows however
        // they are stored.
        for (int i = 0; i < 100; ++i)
            model.append({ QStringLiteral("line %1 of the log").arg(i, 3, 10, QLatin1Char('0')) });
        QVERIFY(model.keptBytes() <= 1000);
        // The lower bound keeps trimming from being too eager: the log must stay at least half
        // full and not be emptied on overflow.
        QVERIFY(model.keptBytes() > 500);
        // One row is the notice, so it is taken off before counting. Lines kept and lines dropped
        // must add up to the 100 appended, whatever the split between them.
        const std::size_t kept = std::size_t(model.rowCount() - 1);
        QCOMPARE(kept + model.droppedLines(), std::size_t(100));
        QCOMPARE(model.index(model.rowCount() - 1).data().toString(),
            QStringLiteral("line 099 of the log"));
        QCOMPARE(model.index(0).data().toString(),
            QStringLiteral("[%1 earlier lines dropped]").arg(model.droppedLines()));

        LogModel lines;
        QAbstractItemModelTester linestester(&lines);
        lines.setMaxLines(3);
        // Five lines arrive in one call against a limit of three, so "a" and "b" are counted as
        // dropped although they were never shown. The next append drops "c" and brings the count
        // to 3.
        lines.append({ "a", "b", "c", "d", "e" });
        QCOMPARE(lines.text(), QStringLiteral("[2 earlier lines dropped]\nc\nd\ne"));
        lines.append({ "f" });
        QCOMPARE(lines.text(), QStringLiteral("[3 earlier lines dropped]\nd\ne\nf"));

        LogModel big;
        big.append({ QString(1000000, QLatin1Char('x')), QStringLiteral("after") });
        // Cutting a line is not dropping it: there is no notice row, and the line after the long
        // one is kept.
        QCOMPARE(big.rowCount(), 2);
        const QString first = big.index(0).data().toString();
        // The numbers give the limit per line: 1,000,000 characters less the 990,000 reported as
        // not kept leaves 10,000. If maxlinechars changes, the figure in the expected text has to
        // change with it.
        QCOMPARE(first,
            QString(LogModel::maxlinechars, QLatin1Char('x'))
                + QStringLiteral(" [990000 more characters not kept]"));
        // As UTF-16, 10,000 characters take 20,000 bytes, well below this bound, while the uncut
        // line would take 2,000,000. It shows that the cut text is what is stored, not just what
        // is displayed.
        QVERIFY(big.keptBytes() < 100000);
    }

    // Every line read reaches the log only when the Log's context menu asks for it; by default a
    // reading logs its messages and one summary line.
    void logEveryLineReadIsAChoice()
    {
        MainWindow mw;
        LogView* view = mw.findChild<LogView*>("console");
        QAction* echo = nullptr;
        for (QAction* a : view->actions())
            if (a->text() == "Log every line read")
                echo = a;
        QVERIFY(echo);
        QVERIFY(echo->isCheckable());
        QVERIFY(!echo->isChecked());
        QTemporaryDir dir;
        const QString file = testsupport::writeObservationFile(
            dir.path(), "line_a.txt", "Line A", { "0\t0\t0\t7", "10\t0\t0\t8", "20\t0\t0" });

        // Constructing the set reads the file, so the log can be examined straight away. It lives
        // on the stack and therefore gets no parent.
        ObservationSet quiet(file, Units::MGAL, Units::METER, nullptr);
        QString log = LogConsole::text();
        QVERIFY(log.endsWith("...\n\tline 4: 4 values expected, 3 found\n"
                             "line_a.txt: 2 points read, 1 line skipped"));
        QVERIFY(!log.contains("10\t0\t0\t8"));

        echo->trigger();
        QVERIFY(LogSink::echoLines());
        ObservationSet echoed(file, Units::MGAL, Units::METER, nullptr);
        // The switch is global, not held by this window, so a second trigger puts it back before
        // the next test runs.
        echo->trigger();
        QVERIFY(!LogSink::echoLines());
        log = LogConsole::text();
        // With echoing on, the name line and the malformed row appear as well, ahead of the same
        // message and summary as before.
        QVERIFY(log.endsWith("...\nLine A\n0\t0\t0\t7\n10\t0\t0\t8\n20\t0\t0\n"
                             "\tline 4: 4 values expected, 3 found\n"
                             "line_a.txt: 2 points read, 1 line skipped"));
    }

    // A reading that reports a problem brings its first message into view, not the end of the
    // log, even when every line read is logged.
    void problemScrollsToItsFirstMessage()
    {
        MainWindow mw;
        mw.resize(900, 700);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        LogView* view = mw.findChild<LogView*>("console");
        QStringList lines;
        for (int i = 0; i < 400; ++i)
            lines << (i == 148 ? QStringLiteral("%1\t0\t0").arg(i)
                               : QStringLiteral("%1\t0\t0\t1").arg(i));
        QTemporaryDir dir;
        const QString file
            = testsupport::writeObservationFile(dir.path(), "long.txt", "Long", lines);
        LogSink::setEchoLines(true);
        mw.project()->addObservationSet(
            new ObservationSet(file, Units::MGAL, Units::METER, mw.project()));
        // Switched off before the first check, because a failing check leaves the function at once
        // and would leave echoing on for later tests.
        LogSink::setEchoLines(false);
        // Lets waiting events run, so that showing the dock and scrolling the view are done before
        // row positions are read.
        QCoreApplication::processEvents();
        QVERIFY(view->isVisible());
        QCOMPARE(mw.statusBar()->currentMessage(), QStringLiteral("Long: 1 line skipped, see Log"));
        // A point just inside the top left corner finds the first row in view. Its text is trimmed
        // because the leading tab is displayed as spaces.
        const QModelIndex top = view->indexAt(QPoint(2, 2));
        QVERIFY(top.isValid());
        QCOMPARE(top.data().toString().trimmed(),
            QStringLiteral("line 150: 4 values expected, 3 found"));

        // Lines logged afterwards leave the message in view.
        logline("later");
        QCoreApplication::processEvents();
        // New rows go to the end and do not shift this one, so the same index at the same point
        // means the view has not moved.
        QCOMPARE(view->indexAt(QPoint(2, 2)), top);
    }

    // "New Project" shows the offset of a new project in the status bar.
    void newProjectShowsAFreshOffset()
    {
        MainWindow mw;
        auto* label = mw.findChild<QLabel*>("offsetlabel");
        // The label of an untouched project is the reference, so the test does not depend on how
        // the offset is worded.
        const QString fresh = label->text();
        OffsetSettings manual;
        manual.type = OffsetSettings::MANUAL;
        manual.manualoffset = 5e-5;
        mw.project()->changeOffsetSettings(manual, false);
        // Makes sure the manual offset really changed the label; without this the comparison at
        // the end could hold with nothing reset.
        QVERIFY(label->text() != fresh);
        // Marked as saved so that "New Project" does not stop to ask about unsaved work, for which
        // no handler is installed here.
        mw.project()->setSaved(true);
        // A message about the old project must not survive into the new one; it is expected to be
        // gone below.
        mw.statusBar()->showMessage("Line A: 3 lines skipped, see Log");
        testsupport::menuAction(mw, "&File", "&New Project")->trigger();
        QCOMPARE(label->text(), fresh);
        QCOMPARE(mw.statusBar()->currentMessage(), QString());
        QVERIFY(mw.project()->isSaved());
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
            // QFileDialog declares accept as protected, while it is public in QDialog, hence the
            // cast. The function is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(d)->accept();
        });
        save->trigger();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds the log text as UTF-8 with one closing line break, which the text in
        // memory does not have.
        QCOMPARE(QString::fromUtf8(f.readAll()), LogConsole::text() + "\n");
    }

    // The asterisk stands for unsaved changes and the path replaces "New Project". Setting a path
    // alone does not count as saving, so the asterisk stays until setSaved(true).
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

    // The answer is stored as an int and turned back into a button in the test. In the first row
    // no question is expected, so its 0 is not used.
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
        // The handler is installed only when a question is expected. It sets the flag only if both
        // texts match, so the flag tells that the right question was asked, not just that some
        // dialog appeared.
        if (unsaved) {
            testsupport::answerModal([&asked, answer](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                asked = box->text() == "You have unsaved work."
                    && box->informativeText() == "Do you want to save your project before exiting?";
                // Save is the default button, so pressing Enter without reading does not throw
                // work away.
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Save));
                box->button(QMessageBox::StandardButton(answer))->click();
            });
        }
        // "&Quit" goes through the same question as the close button.
        testsupport::menuAction(mw, "&File", "&Quit")->trigger();
        QCOMPARE(asked, unsaved);
        QCOMPARE(mw.isVisible(), !closes);
        // After Cancel the project must still be marked as unsaved; the asterisk in the title
        // shows it.
        if (unsaved && !closes)
            QCOMPARE(mw.windowTitle(), QString("Tolvane: *New Project"));
    }
};

// The class with Q_OBJECT is defined in a source file, not a header, so the generated moc code has
// to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
