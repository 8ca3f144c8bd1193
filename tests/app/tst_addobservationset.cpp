/*
 * Tests how an observation set is added, from the question dialogs alone and from the main
 * window's menu entry. The dialogs are modal, so a test hands testsupport::answerModal a handler
 * before the call that opens one, and a handler sets up the next before it closes its own dialog.
 * Handlers mostly record what they saw in local variables, and the test compares these once the
 * call has returned. The log goes to one console shared by the tests, which init() clears along
 * with the static display units.
 */
#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "app/observationsetquestions.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include "tests/support/mainwindowparts.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <memory>

using Points = QVector<QVector<double>>;
using Values = QVector<double>;

class TestAddObservationSet : public QObject
{
    Q_OBJECT

    LogView console;

    // Split into lines so that contains() on the list has to match a whole line, including the tab
    // in front of a detail line.
    QStringList logLines() const { return console.logModel()->text().split(QLatin1Char('\n')); }

    // Files made by the test itself: pipes, binary and other hostile content.
    QTemporaryDir files;
    // The data functions call this too, so the files are there before the test runs; the directory
    // lives as long as the test object.
    QString bytes(const char* name, const QByteArray& content)
    {
        return testsupport::writeBytes(files.path(), QLatin1String(name), content);
    }

    // What the window does with the answers: reads the file in the units given and records the
    // path as chosen; nothing when the questions were cancelled.
    static std::unique_ptr<ObservationSet> readAnswered(
        MainWindow& mw, const QString& file, const ObservationSetAnswers& answers)
    {
        // The null result lets a test tell a cancelled prompt from an accepted one by the set
        // alone.
        if (!answers.accepted)
            return nullptr;
        auto set = std::make_unique<ObservationSet>(
            file, answers.gravity, answers.distance, mw.project());
        // Set after the constructor has read the file, so a relative source path changes the
        // record and not the reading.
        set->setSourceFile(answers.source);
        return set;
    }

private slots:
    // Qt Test runs this before every data row. The display units are static and would otherwise
    // carry over from one row to the next; m/s^2 differs from the mGal that a new window shows, so
    // unitsPrompt can tell that the window changed it.
    void init()
    {
        console.logModel()->clear();
        LogConsole::setConsole(&console);
        Units::displaygravunit = Units::MPS2;
        Units::displaydistanceunit = Units::METER;
    }

    // The console is a member and goes away with the test object, so the global pointer to it is
    // taken back after each row.
    void cleanup() { LogConsole::setConsole(nullptr); }

    // Without a current project file: only the units prompt.
    void unitsPrompt_data()
    {
        QTest::addColumn<bool>("accept");
        // An index of -1 leaves the box as it is shown. Otherwise 0 and 1 are m/s^2 and mGal here,
        // and metres and feet in the next column.
        QTest::addColumn<int>("accelindex");
        QTest::addColumn<int>("distindex");
        QTest::newRow("accept display units") << true << -1 << -1;
        QTest::newRow("accept feet, mGal") << true << 1 << 1;
        QTest::newRow("accept metres, m/s^2") << true << 0 << 0;
        // Picks other units before cancelling, to show that a choice made in a cancelled prompt
        // does not reach the display units.
        QTest::newRow("cancel") << false << 1 << 1;
    }

    void unitsPrompt()
    {
        QFETCH(bool, accept);
        QFETCH(int, accelindex);
        QFETCH(int, distindex);
        MainWindow mw; // shows mGal and metres
        // Set again although init() did so, to have the log go to this console whatever the making
        // of the window set.
        LogConsole::setConsole(&console);
        const QString file = testsupport::dataPath("obs_feetmgal.txt");
        QStringList accelitems, distitems;
        int shownaccel = -1, showndist = -1;
        QString title;
        QWidget* parent = nullptr;
        // The handler records and compares nothing: QCOMPARE leaves the function it stands in when
        // it fails, which here would be the handler and not the test.
        testsupport::answerModal([&](QWidget* w) {
            title = w->windowTitle();
            parent = w->parentWidget();
            QComboBox* a = w->findChild<QComboBox*>(QStringLiteral("acceleration"));
            QComboBox* d = w->findChild<QComboBox*>(QStringLiteral("distance"));
            for (int i = 0; i < a->count(); ++i)
                accelitems << a->itemText(i);
            for (int i = 0; i < d->count(); ++i)
                distitems << d->itemText(i);
            // Read before any change below, as these are the choices the prompt offers by itself.
            shownaccel = a->currentIndex();
            showndist = d->currentIndex();
            if (accelindex >= 0)
                a->setCurrentIndex(accelindex);
            if (distindex >= 0)
                d->setCurrentIndex(distindex);
            testsupport::clickButton(w, accept ? "okbutton" : "cancelbutton");
        });
        // A new window's project has no path, so the last argument is false and the path question
        // is left out.
        const ObservationSetAnswers answers
            = askObservationSetQuestions(&mw, file, !mw.project()->path().isEmpty());
        const std::unique_ptr<ObservationSet> set = readAnswered(mw, file, answers);

        QCOMPARE(title, QStringLiteral("Observation set units"));
        QCOMPARE(parent, &mw);
        QCOMPARE(accelitems, QStringList({ "m/s^2", "mGal" }));
        QCOMPARE(distitems, QStringList({ "m", "ft" }));
        // Compares an index with a Units value, so the boxes have to list the units in the order
        // of the enumeration.
        QCOMPARE(shownaccel, int(Units::MGAL));
        QCOMPARE(showndist, int(Units::METER));
        QCOMPARE(answers.accepted, accept);
        QCOMPARE(bool(set), accept);
        // Holds for the cancelled row as well: the source is filled in whatever the answer.
        QCOMPARE(answers.source, file);
        QCOMPARE(Units::displaygravunit, int(Units::MGAL));
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));
        // After a cancel the file must not have been read with units nobody confirmed, so the log
        // has no reading in it and there is no set to look at.
        if (!accept) {
            QVERIFY(
                !console.logModel()->text().contains(QStringLiteral("Reading Observation Set")));
            return;
        }
        // An untouched box counts with the index it showed: 0, metres, for the distance and 1,
        // mGal, for the acceleration.
        const bool feet = (distindex < 0 ? 0 : distindex) == 1;
        const bool mgal = (accelindex < 0 ? 1 : accelindex) == 1;
        QCOMPARE(set->getGravityUnit(), mgal ? Units::MGAL : Units::MPS2);
        QCOMPARE(set->getDistanceUnit(), feet ? Units::FOOT : Units::METER);
        QCOMPARE(set->getName(), QStringLiteral("Feet"));
        QCOMPARE(set->getSize(), 1);
        // The set holds metres and m/s^2 whatever the file's units: 20 ft are 20 * 0.3048 = 6.096
        // m, and 1.5 mGal are 1.5e-5 m/s^2.
        TOLVANE_COMPARE(set->getPoints()[0].y, feet ? 6.096 : 20.0, 1e-14);
        TOLVANE_COMPARE(set->getEmpGravityVals()[0], mgal ? 1.5e-5 : 1.5, 1e-14);
    }

    // With a current project file the path question comes first; the choice showing when the
    // dialog closes decides, however it is closed.
    void pathQuestion_data()
    {
        QTest::addColumn<QString>("file"); // relative to the temporary root
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("closeByWindow");
        // The absolute path depends on the temporary root, which does not exist yet when the rows
        // are made, so an empty text stands for it.
        QTest::addColumn<QString>("expected"); // empty: the absolute path
        QTest::newRow("relative, below the project")
            << "a/b/data/set.txt" << true << false << "data/set.txt";
        // The project lies in a/b, so the way to a/c goes up one folder first.
        QTest::newRow("relative, sibling folder")
            << "a/c/set.txt" << true << false << "../c/set.txt";
        // Closing by the window counts as an answer here, not as a cancel: the relative path
        // chosen before is expected to hold.
        QTest::newRow("relative, closed by the window")
            << "a/c/set.txt" << true << true << "../c/set.txt";
        QTest::newRow("absolute") << "a/c/set.txt" << false << false << "";
    }

    void pathQuestion()
    {
        QFETCH(QString, file);
        QFETCH(bool, relative);
        QFETCH(bool, closeByWindow);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/b/data")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/c")));
        const QString path = root.filePath(file);
        QVERIFY(QFile::copy(testsupport::dataPath("obs_feetmgal.txt"), path));
        const QString olddir = QDir::currentPath();
        // The current directory belongs to the whole process. No check stands between this line
        // and the one that sets it back, because a failed check would return early and leave later
        // tests in a deleted folder.
        QDir::setCurrent(root.filePath(QStringLiteral("a/b")));

        MainWindow mw;
        LogConsole::setConsole(&console);
        // With a path set, the last argument of the call below is true and the path question is
        // asked.
        mw.project()->setPath(root.filePath(QStringLiteral("a/b/project.gravproj")));
        QString title, label;
        bool absolutefirst = false;
        int okbuttons = 0;
        bool unitsasked = false;
        testsupport::answerModal([&](QWidget* w) {
            title = w->windowTitle();
            if (QLabel* l = w->findChild<QLabel*>())
                label = l->text();
            QRadioButton* abs = w->findChild<QRadioButton*>(QStringLiteral("absolutepath"));
            QRadioButton* rel = w->findChild<QRadioButton*>(QStringLiteral("relativepath"));
            QDialogButtonBox* box = w->findChild<QDialogButtonBox*>();
            // The absolute path has to be the choice showing at first, so the row "absolute" needs
            // no click.
            absolutefirst = abs->isChecked() && abs->text() == QStringLiteral("Absolute path")
                && rel->text() == QStringLiteral("Relative path");
            // One button in all means that the question offers no cancel.
            okbuttons = box->buttons().size();
            if (relative)
                rel->click();
            // Set up before this dialog is closed, as the units prompt follows as soon as it is
            // gone.
            testsupport::answerModal([&](QWidget* units) {
                unitsasked = units->windowTitle() == QStringLiteral("Observation set units");
                testsupport::clickButton(units, "okbutton");
            });
            if (closeByWindow)
                w->close();
            else
                box->button(QDialogButtonBox::Ok)->click();
        });
        const ObservationSetAnswers answers
            = askObservationSetQuestions(&mw, path, !mw.project()->path().isEmpty());
        const std::unique_ptr<ObservationSet> set = readAnswered(mw, path, answers);
        // Set back before the first comparison, for the reason given where it is changed.
        QDir::setCurrent(olddir);

        QCOMPARE(title, QStringLiteral("Choose path type"));
        QCOMPARE(label,
            QStringLiteral("Refer to this source file by its absolute path or its relative path?"));
        QVERIFY(absolutefirst);
        QCOMPARE(okbuttons, 1);
        QVERIFY(unitsasked);
        QVERIFY(answers.accepted);
        QVERIFY(set);
        QCOMPARE(set->getSourceFile(), expected.isEmpty() ? path : expected);
        // The file itself is read by the path as chosen, whatever is recorded.
        QCOMPARE(set->getName(), QStringLiteral("Feet"));
        QCOMPARE(set->getSize(), 1);
    }

    // The menu entry: the file dialog, then the prompt; a cancelled prompt leaves the model alone.
    void createFromMenu_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("units given") << true;
        QTest::newRow("units cancelled") << false;
    }

    // The project has no path here, so the file dialog is followed directly by the units prompt.
    void createFromMenu()
    {
        QFETCH(bool, accept);
        MainWindow mw;
        LogConsole::setConsole(&console);
        const QString file = testsupport::dataPath("obs_trailingempty.txt");
        bool filedialog = false;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            // On failure this leaves only the handler, but it keeps the null pointer from being
            // used below.
            QVERIFY(fd);
            filedialog = fd->windowTitle() == QStringLiteral("Open Observation Set");
            testsupport::answerModal([&](QWidget* units) {
                testsupport::clickButton(units, accept ? "okbutton" : "cancelbutton");
            });
            fd->selectFile(file);
            // The cast changes the access and not the behaviour: accept() is virtual, so
            // QFileDialog's own version still runs.
            static_cast<QDialog*>(fd)->accept(); // protected in QFileDialog
        });
        mw.createObservationSetFileSlot();
        // Also fails when the handler was not run at all, since the flag starts as false.
        QVERIFY(filedialog);
        QCOMPARE(int(mw.observationSets().size()), accept ? 1 : 0);
        QCOMPARE(testsupport::obsIndexList(mw)->count(), accept ? 1 : 0);
        // A cancelled prompt must not mark the project as changed; an added set must.
        QCOMPARE(mw.project()->isSaved(), !accept);
        if (accept) {
            ObservationSet* set = mw.observationSets().front();
            // The entry shows the name the set carries, not the name of its file.
            QCOMPARE(
                testsupport::obsIndexList(mw)->item(0)->text(), QStringLiteral("Line 7 north"));
            QCOMPARE(mw.listEntryOf(set), testsupport::obsIndexList(mw)->item(0));
            QCOMPARE(set->getSourceFile(), file);
            QCOMPARE(set->getSize(), 2);
        }
    }

    // A file that cannot be a set is refused with a message that says why, and no set is added;
    // it is read before any question about it, so none is asked.
    // A text file not in the program's own format opens the import dialog; "Import" adds what
    // it reads as one step: a set, or one set per line of a line column.
    void importsOtherTextFiles_data()
    {
        // One entry in names and sizes for each set expected. A file without a line column gives
        // one set named after the file; with one, the line's name follows the file's.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVector<int>>("sizes");
        QTest::newRow("tabs with decimal commas")
            << testsupport::dataPath("obs_decimalcomma.txt")
            << QStringList { "obs_decimalcomma.txt" } << QVector<int> { 2 };
        QTest::newRow("whitespace with a line column")
            << testsupport::dataPath("survey_lines.dat")
            << QStringList { "survey_lines.dat L10", "survey_lines.dat L20" }
            << QVector<int> { 1, 1 };
    }
    void importsOtherTextFiles()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(QVector<int>, sizes);
        MainWindow mw;
        bool dialog = false;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            testsupport::answerModal([&](QWidget* next) {
                // If some other dialog comes up it is closed, so the test goes on to fail at the
                // check of the flag instead of standing still.
                dialog = next->windowTitle() == QStringLiteral("Import Observation Set");
                if (dialog)
                    testsupport::clickButton(next, "importbutton");
                else
                    next->close();
            });
            fd->selectFile(file);
            static_cast<QDialog*>(fd)->accept();
        });
        mw.createObservationSetFileSlot();
        QVERIFY(dialog);
        QCOMPARE(int(mw.observationSets().size()), names.size());
        for (int i = 0; i < names.size(); ++i) {
            ObservationSet* set = mw.observationSets()[size_t(i)];
            QCOMPARE(set->getName(), names[i]);
            QCOMPARE(set->getSize(), sizes[i]);
            // An imported set has to carry its recipe, which a set in the program's own format is
            // not tested for here.
            QVERIFY(set->importRecipe());
        }
        // Both sets of the file with two lines must share one undo step, so a single undo below
        // empties the list and a single redo brings back as many.
        QCOMPARE(mw.undoStack()->count(), 1);
        QCOMPARE(
            mw.undoStack()->undoText(), QStringLiteral("Import ") + QFileInfo(file).fileName());
        mw.undoStack()->undo();
        QVERIFY(mw.observationSets().empty());
        mw.undoStack()->redo();
        QCOMPARE(int(mw.observationSets().size()), names.size());
    }

    void refusedFileAddsNoSet_data()
    {
        QTest::addColumn<QString>("file");
        // Whether the reason is expected in the log as well as in the message box.
        QTest::addColumn<bool>("logged");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << testsupport::dataPath("obs_empty.txt") << true
                               << "the file is empty";
        QTest::newRow("binary") << bytes("menu.dat",
            QByteArray("\x7f\x45\x4c\x46\x02\x01",
                6)) << true << "its first line holds control characters, so it is not a text file";
        // Nobody writes to this pipe, so a program that opened it to read could wait without end;
        // the refusal has to come from what kind of file it is.
        QTest::newRow("named pipe") << testsupport::makeNamedPipe(files.path(), "menupipe") << false
                                    << "it is a named pipe, not a regular file";
    }

    void refusedFileAddsNoSet()
    {
        QFETCH(QString, file);
        QFETCH(bool, logged);
        QFETCH(QString, reason);
        MainWindow mw;
        LogConsole::setConsole(&console);
        const QString title = mw.windowTitle();
        bool units = false;
        QString boxtitle, boxtext;
        // Kept in a variable because it is needed in two places: right after the file dialog, and
        // after a units prompt that should not have come. The title is recorded for any dialog, so
        // a wrong one shows up in the comparison.
        auto answerbox = [&](QWidget* w) {
            boxtitle = w->windowTitle();
            if (QMessageBox* box = qobject_cast<QMessageBox*>(w)) {
                boxtext = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        };
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            testsupport::answerModal([&](QWidget* next) {
                // The units prompt is not expected. Should it come, it is noted and accepted with
                // an answer ready for the box after it, so the call can return and the test fails
                // at the check of units.
                if (next->windowTitle() != QStringLiteral("Observation set units"))
                    return answerbox(next);
                units = true;
                testsupport::answerModal(answerbox);
                testsupport::clickButton(next, "okbutton");
            });
            fd->selectFile(file);
            static_cast<QDialog*>(fd)->accept();
        });
        mw.createObservationSetFileSlot();
        QVERIFY(!units);
        QCOMPARE(boxtitle, QStringLiteral("Observation set not added"));
        QCOMPARE(boxtext,
            file + QStringLiteral(" was not added as an observation set: ") + reason
                + QStringLiteral("."));
        QVERIFY(mw.observationSets().empty());
        QCOMPARE(testsupport::obsIndexList(mw)->count(), 0);
        // A refusal must leave no trace: the project still counts as saved and the window keeps
        // its title.
        QVERIFY(mw.project()->isSaved());
        QCOMPARE(mw.windowTitle(), title);
        // The reading before the questions leaves the log to the one that tells the refusal; a
        // file that is not even opened is not logged.
        QCOMPARE(LogConsole::text().count(reason), logged ? 1 : 0);
    }

    // The same file again (here also under another name, a link) is loaded only if wanted.
    void sameFileAsksFirst_data()
    {
        // Whether the file is chosen under its link while the set was loaded under its real name.
        QTest::addColumn<bool>("throughlink");
        QTest::addColumn<bool>("yes");
        QTest::newRow("same path, No") << false << false;
        QTest::newRow("same path, Yes") << false << true;
        QTest::newRow("through a link, No") << true << false;
        QTest::newRow("through a link, Yes") << true << true;
    }

    void sameFileAsksFirst()
    {
        QFETCH(bool, throughlink);
        QFETCH(bool, yes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("set.txt"));
        QVERIFY(QFile::copy(testsupport::dataPath("obs_feetmgal.txt"), file));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(file, link));
        MainWindow mw;
        LogConsole::setConsole(&console);
        // Added directly, without dialogs, so the choice from the menu below is already the second
        // time for this file.
        mw.project()->addObservationSet(
            new ObservationSet(file, Units::MGAL, Units::METER, mw.project()));
        QString question;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            testsupport::answerModal([&](QWidget* next) {
                QMessageBox* box = qobject_cast<QMessageBox*>(next);
                QVERIFY(box);
                question = box->text();
                // The units prompt follows only a Yes, so its handler is set up only then, and
                // before the click that leads to it.
                if (yes)
                    testsupport::answerModal(
                        [](QWidget* units) { testsupport::clickButton(units, "okbutton"); });
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            fd->selectFile(throughlink ? link : file);
            static_cast<QDialog*>(fd)->accept();
        });
        mw.createObservationSetFileSlot();
        // The message has to name the path as chosen, which for the link is not the path that the
        // loaded set was read from.
        QCOMPARE(question,
            (throughlink ? link : file)
                + QStringLiteral(" is already loaded as the observation set \"Feet\"."));
        // The set loaded at the start is included, so No leaves 1 and Yes gives 2.
        QCOMPARE(int(mw.observationSets().size()), yes ? 2 : 1);
        QCOMPARE(testsupport::obsIndexList(mw)->count(), yes ? 2 : 1);
    }

    // Skipped lines are counted in the status bar and the log comes into view.
    void problemsAreSeen()
    {
        MainWindow mw;
        LogConsole::setConsole(&console);
        QDockWidget* logdock = mw.findChild<QDockWidget*>(QStringLiteral("consoledockwidget"));
        // isHidden() and not isVisible(): the main window is not shown in this test, and a child
        // of a window that is not shown counts as invisible in any case.
        QVERIFY(logdock->isHidden());
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            testsupport::answerModal(
                [](QWidget* units) { testsupport::clickButton(units, "okbutton"); });
            fd->selectFile(testsupport::dataPath("obs_badfields.txt"));
            static_cast<QDialog*>(fd)->accept();
        });
        mw.createObservationSetFileSlot();
        QCOMPARE(int(mw.observationSets().size()), 1);
        // The message starts with the set's name, "Bad", and not with the file's.
        QCOMPARE(mw.statusBar()->currentMessage(), QStringLiteral("Bad: 5 lines skipped, see Log"));
        QVERIFY(!logdock->isHidden());
        // The log names each skipped line with its number, and sums the reading up.
        QVERIFY(logLines().contains(QStringLiteral("\tline 8: 4 values expected, 3 found")));
        QVERIFY(logLines().contains(
            QStringLiteral("obs_badfields.txt: 3 points read, 5 lines skipped")));
    }

    // A name of megabytes is cut on reading; the list shows only its start, the tool tip more.
    void longNameInList()
    {
        QByteArray content(10 * 1024 * 1024, 'n');
        // Three characters replace three, so the first line keeps its 10 * 1024 * 1024 = 10485760
        // characters, the number expected in the log below. The start differs from the rest to
        // show which end of the name is kept.
        content.replace(0, 3, "abc");
        content += "\n1\t2\t3\t4\n";
        const QString file = bytes("tenmegabytes.txt", content);
        MainWindow mw;
        LogConsole::setConsole(&console);
        ObservationSet* set = new ObservationSet(file, Units::MGAL, Units::METER, mw.project());
        mw.project()->addObservationSet(set);
        // 3 + 997 = 1000 characters, the length the name is cut to.
        const QString name = QStringLiteral("abc") + QString(997, QLatin1Char('n'));
        QCOMPARE(set->getName(), name);
        QVERIFY(logLines().contains(QStringLiteral(
            "\tObservationSet read from file: name cut to 1000 characters (it had 10485760).")));
        QListWidgetItem* entry = testsupport::obsIndexList(mw)->item(0);
        // 199 characters and the ellipsis make 200 in the list.
        QCOMPARE(entry->text(), name.left(199) + QChar(0x2026));
        // The whole name first, then the misfit: one point, matched by the best-fit offset.
        QCOMPARE(entry->toolTip(),
            name + QStringLiteral("\nRMS 0 mGal, mean 0 mGal, max |residual| 0 mGal, n = 1"));
        // The window is shown and the list drawn into a picture, so that painting the long entry
        // is tried as well as its text.
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QVERIFY(!testsupport::obsIndexList(mw)->viewport()->grab().isNull());
    }

    void createFromMenuCancelled()
    {
        MainWindow mw;
        // Rejects the file dialog and sets up no handler after it, since nothing more should be
        // asked.
        testsupport::answerModal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        mw.createObservationSetFileSlot();
        QVERIFY(mw.observationSets().empty());
        QVERIFY(mw.project()->isSaved());
    }
};

// Makes a main() with a QApplication, which the windows in these tests need. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestAddObservationSet)
#include "tst_addobservationset.moc"
