#include "app/mainwindow.h"
#include "app/missingfilesdialog.h"
#include "crosssection/crosssection.h"
#include "model/clouditem.h"
#include "model/cylinderitem.h"
#include "model/polygonprismitem.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/windowstatefile.h"
#include "tests/support/fixtures.h"
#include "tests/support/projectfixtures.h"
#include "tests/support/roundtrip.h"
#include "tests/support/testsupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// What opening and saving a project does to the main window: the window state kept beside the
// project, the section windows, the title, the missing-files dialog and the questions about
// unsaved work. The document and its file on their own are in tests/project/tst_projectfile.cpp.

namespace {

using testsupport::addSphere;
using testsupport::dataPath;
using testsupport::readAll;
using testsupport::recordOf;
using testsupport::setDisplayUnits;
using testsupport::writeAll;

// Answers the next file dialog with a path, or cancels it when the path is empty. Anything else
// that shows up modally is rejected so that a wrong turn fails the test instead of hanging it.
void answerFileDialog(const QString& path, bool* asked = nullptr)
{
    testsupport::answerModal([path, asked](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (asked)
            *asked = dialog != nullptr;
        if (!dialog) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

// Answers the next message box with a button; then() runs first, to queue the next answer.
void answerBox(
    QMessageBox::StandardButton button, std::function<void()> then = {}, QString* text = nullptr)
{
    testsupport::answerModal([button, then, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            return;
        }
        if (text)
            *text = box->text() + QLatin1Char('|') + box->informativeText();
        if (then)
            then();
        QAbstractButton* b = box->button(button);
        if (!b)
            b = box->buttons().first();
        b->click();
    });
}

// A model with every body kind, two observation sets and two cross sections, in a folder that
// holds the files it refers to (by relative paths).
void buildFullModel(MainWindow& w, const QDir& dir)
{
    testsupport::addEveryKind(*w.project(), dir);

    CrossSection* first = w.addCrossSectionSlot();
    first->setObservationSet(1);
    first->setRealZOffset(25.5);
    first->syncUI();

    // End points that the spin boxes show exactly (two decimals) in metres and in feet.
    CrossSection* second = w.addCrossSectionSlot();
    second->setObservationSet(2);
    second->setAutomaticCrossBounds(false);
    second->syncUI();
    second->setX1(Units::siToDisplayDistance(30.48));
    second->setX2(Units::siToDisplayDistance(304.8));
    second->setY1(Units::siToDisplayDistance(-60.96));
    second->setY2(Units::siToDisplayDistance(152.4));
    second->setYAxisAutomatic(false);
    second->setYLow(-1e-5);
    second->setYHigh(4.5e-5);
    second->setYTick0(2.5e-6);
    second->setYTickInterval(1e-5);
    second->setRealZOffset(-12.75);
    second->syncUI();
}

// Compares two descriptions, the cross sections' end points within the rounding of a unit
// conversion there and back (feet to metres).
void compareDescriptions(const QStringList& actual, const QStringList& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        if (!expected[i].startsWith(QLatin1String("CrossSection"))) {
            QCOMPARE(actual[i], expected[i]);
            continue;
        }
        const QStringList a = actual[i].split(QLatin1Char(' '));
        const QStringList e = expected[i].split(QLatin1Char(' '));
        QCOMPARE(a.size(), e.size());
        for (int k = 0; k < a.size(); ++k) {
            bool oka = false, oke = false;
            const double va = a[k].section(QLatin1Char('='), 1).toDouble(&oka);
            const double ve = e[k].section(QLatin1Char('='), 1).toDouble(&oke);
            if (oka && oke && ve != 0)
                TOLVANE_COMPARE(va, ve, 1e-12);
            else
                QCOMPARE(a[k], e[k]);
        }
    }
}

}

class TestProjectFile : public QObject
{
    Q_OBJECT

private:
    QString startdir;

private slots:
    void initTestCase() { startdir = QDir::currentPath(); }

    void init() { setDisplayUnits(0, 0, 0, 0); }

    // The project moves the current directory; each test starts from the same one.
    void cleanup() { QDir::setCurrent(startdir); }

    // Saving names the window after the file and keeps its size, position and docks beside it.
    void savingWritesWindowStateAndTitle()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        const QString file = dir.filePath(QStringLiteral("empty.gravproj"));
        QVERIFY(w.saveToFile(file));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tolvane: ") + file);

        QSettings settings(dir.filePath(QStringLiteral("empty.ini")), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("mwsize")).toSize(), w.size());
        QCOMPARE(settings.value(QStringLiteral("mwpos")).toPoint(), w.pos());
        QVERIFY(!settings.contains(QStringLiteral("mwstate")));
        QCOMPARE(settings.value(QStringLiteral("massdockwidgetarea")).toString(),
            QStringLiteral("left"));

        std::unique_ptr<MainWindow> reopened = testsupport::saveAndReopen(w, file);
        QVERIFY(reopened);
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Tolvane: ") + file);
        QCOMPARE(reopened->size(), w.size());
    }

    // The hand-written file opens with its section window, which shows the stored values in the
    // file's display units (feet) and gives them back unchanged.
    void goldenFileOpensItsSectionWindow()
    {
        MainWindow w;
        testsupport::LogCapture log;
        w.openFromFile(dataPath(QStringLiteral("project_full.gravproj")));
        QCOMPARE(Units::displaydistanceunit, 1);
        QCOMPARE(int(w.crossSections().size()), 1);
        CrossSection* cs = w.crossSections()[0];
        QCOMPARE(cs->definition(), w.project()->sections()[0].get());
        QCOMPARE(cs->getObservationSetIndex(), 0);
        QVERIFY(!cs->getAutomaticCrossBounds());
        // Stored in metres and handed to the setters in feet; they come back unchanged.
        TOLVANE_COMPARE(cs->getX2(), 300.0, 1e-12);
        TOLVANE_COMPARE(cs->getY2(), 400.0, 1e-12);
        QVERIFY(!cs->isYAxisAutomatic());
        QCOMPARE(cs->getYHigh(), 4.5e-5);
        QCOMPARE(cs->getRealZOffset(), 25.5);
        TOLVANE_COMPARE_ABS(cs->getXMax(), 500.0, 0.01);

        // Opening the window on the section is no change to save.
        QVERIFY(w.project()->isSaved());
        QVERIFY(!log.lines().isEmpty());
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning"))
                    && !line.contains(QLatin1String("Window state")),
                qPrintable(line));
    }

    void roundTripRestoresWindows_data()
    {
        QTest::addColumn<int>("offsettype");
        QTest::addColumn<QVector<int>>("units");
        QTest::newRow("best fit, default units")
            << int(MainWindow::BESTFIT) << QVector<int> { 1, 0, 0, 0 };
        QTest::newRow("manual, SI") << int(MainWindow::MANUAL) << QVector<int> { 0, 0, 0, 0 };
        QTest::newRow("anchor, all non-SI")
            << int(MainWindow::ANCHOR) << QVector<int> { 1, 1, 1, 1 };
        QTest::newRow("manual, feet and pounds")
            << int(MainWindow::MANUAL) << QVector<int> { 0, 1, 0, 1 };
    }

    // The model made through the window comes back through the window's own reading: the
    // section windows take their definitions without changing them, the title names the file and
    // each section window gets its panes back from the settings file.
    void roundTripRestoresWindows()
    {
        QFETCH(int, offsettype);
        QFETCH(QVector<int>, units);
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        setDisplayUnits(units[0], units[1], units[2], units[3]);
        buildFullModel(w, QDir(dir.path()));
        // Inside the work area, which is where it comes back.
        w.crossSections()[1]->getWindow()->setGeometry(20, 30, 200, 150);
        w.project()->setManualOffset(3.5e-5);
        w.project()->setOffsetAnchor(w.observationSets()[1], 2);
        w.project()->setOffsetType(MainWindow::Offsettype(offsettype));
        QCOMPARE(int(w.crossSections().size()), 2);

        const QStringList before = testsupport::describeProject(w);
        const QString file = dir.filePath(QStringLiteral("full.gravproj"));
        QStringList log;
        std::unique_ptr<MainWindow> reopened = testsupport::saveAndReopen(w, file, &log);
        QVERIFY(reopened);
        compareDescriptions(testsupport::describeProject(*reopened), before);
        QCOMPARE(int(reopened->crossSections().size()), 2);
        QVERIFY(reopened->project()->isSaved());
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Tolvane: ") + file);
        for (const QString& line : log)
            QVERIFY2(!line.contains(QLatin1String("could not"))
                    && !line.contains(QLatin1String("Warning")),
                qPrintable(line));

        // The window state came back from the settings file (the panes, in windowStateRestored).
        QCOMPARE(reopened->crossSections()[1]->getWindow()->geometry(),
            w.crossSections()[1]->getWindow()->geometry());
    }

    void settingsFileNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("settings");
        QTest::newRow("no extension") << "model"
                                      << "model.gravproj"
                                      << "model.ini";
        QTest::newRow("two dots") << "a.b.gravproj"
                                  << "a.b.gravproj"
                                  << "a.ini";
        QTest::newRow("extension in capitals") << "M.GRAVPROJ"
                                               << "M.GRAVPROJ.gravproj"
                                               << "M.ini";
    }

    void settingsFileNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, project);
        QFETCH(QString, settings);
        QTemporaryDir dir;
        MainWindow w;
        addSphere(*w.project(), QStringLiteral("s"));
        answerFileDialog(dir.filePath(typed));
        w.saveAsSlot();
        const QString file = dir.filePath(project);
        QCOMPARE(w.project()->path(), file);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFileInfo::exists(dir.filePath(settings)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QVERIFY(w.project()->isSaved());
    }

    // The windows come back where they were: the section windows and an open data table at
    // exactly their place and size in the work area, the splitter's panes, the docks' areas and
    // visibility.
    void windowStateRestored()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("state.gravproj"));
        const QString line = dir.filePath(QStringLiteral("line.txt"));
        writeAll(line, QByteArrayLiteral("Line\n0\t0\t0\t1\n10\t0\t0\t2\n"));
        QRect sectiongeometry, tablegeometry;
        QList<int> sizes;
        {
            MainWindow w;
            w.resize(780, 560);
            w.show();
            w.project()->addObservationSet(
                new ObservationSet(line, Units::MGAL, Units::METER, w.project()));
            w.openObservationSetTableFor(w.observationSets()[0]);
            CrossSection* cs = w.addCrossSectionSlot();
            QApplication::processEvents();
            const QSize area
                = w.findChild<QMdiArea*>(QStringLiteral("workspace"))->contentsRect().size();
            // Down to the work area's bottom edge, where a window restored with its frame
            // offsets would no longer fit.
            sectiongeometry = QRect(10, area.height() - 300, 420, 300);
            cs->getWindow()->setGeometry(sectiongeometry);
            tablegeometry = QRect(area.width() - 200, 0, 200, 150);
            w.tableWindowOf(w.observationSets()[0])->setGeometry(tablegeometry);
            cs->findChild<QSplitter*>(QStringLiteral("splitter"))->setSizes({ 60, 180 });
            sizes = cs->findChild<QSplitter*>(QStringLiteral("splitter"))->sizes();
            w.findChild<QDockWidget*>(QStringLiteral("massdockwidget"))->hide();
            w.addDockWidget(Qt::RightDockWidgetArea,
                w.findChild<QDockWidget*>(QStringLiteral("obsdockwidget")));
            QVERIFY(w.saveToFile(file));
        }
        MainWindow w;
        w.resize(300, 200);
        w.show();
        testsupport::LogCapture log;
        w.openFromFile(file);
        QCOMPARE(w.size(), QSize(780, 560));
        QCOMPARE(int(w.crossSections().size()), 1);
        QCOMPARE(w.crossSections()[0]->getWindow()->geometry(), sectiongeometry);
        QCOMPARE(w.crossSections()[0]->findChild<QSplitter*>(QStringLiteral("splitter"))->sizes(),
            sizes);
        QVERIFY(w.tableWindowOf(w.observationSets()[0]));
        QCOMPARE(w.tableWindowOf(w.observationSets()[0])->geometry(), tablegeometry);
        QVERIFY(w.findChild<QDockWidget*>(QStringLiteral("massdockwidget"))->isHidden());
        QCOMPARE(w.dockWidgetArea(w.findChild<QDockWidget*>(QStringLiteral("obsdockwidget"))),
            Qt::RightDockWidgetArea);
        for (const QString& l : log.lines())
            QVERIFY2(!l.startsWith(QLatin1String("Window state")), qPrintable(l));
    }

    // A window state is outside input: nothing of it reaches Qt's own decoding, and every number
    // is checked against the screen and the widgets first. A dock state of an older version
    // with a matching checksum is not restored; sizes beyond the screen or the work area shrink
    // to fit; values that fit no widget are left out.
    void hostileWindowState_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("messages");
        // A dock state whose count of dock areas Qt would believe.
        QByteArray crafted;
        {
            QDataStream out(&crafted, QIODevice::WriteOnly);
            out << qint32(0xd0) << qint32(0) << quint8(0xfc) << qint32(0x7fffffff);
        }
        QByteArray old = "[General]\nmwstate=@ByteArray(";
        for (char c : crafted)
            old += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        old += ")\nmwstatechecksum="
            + QCryptographicHash::hash(crafted, QCryptographicHash::Sha256).toHex() + "\n";
        QTest::newRow("older dock state, checksum matching")
            << old
            << QStringList { "Window state: \"mwstate\" is a binary state of an older version and "
                             "is not restored." };
        QTest::newRow("window as large as a widget may be")
            << QByteArray("[General]\nmwsize=@Size(16777215 16777215)\n")
            << QStringList { "Window state: the main window's size 16777215 x 16777215 does not "
                             "fit the screen (800 x 600) and is shrunk to fit." };
        QTest::newRow("window off every screen")
            << QByteArray("[General]\nmwpos=@Point(-16000000 5)\n")
            << QStringList { "Window state: the main window's position -16000000, 5 is off the "
                             "screen and is not restored." };
        QTest::newRow("section window beyond the work area")
            << QByteArray("[General]\ncrosssection0rect=16000000 -9 16777215 16777215\n")
            << QStringList { "Window state: cross section 0 does not fit the work area (%1) and "
                             "is moved or shrunk to fit." };
        QTest::newRow("splitter sizes for three panes")
            << QByteArray("[General]\ncrosssection0splitter=1 2 3\n")
            << QStringList { "Window state: the splitter sizes of cross section 0 are not "
                             "restored: it holds sizes for another number of panes." };
        QTest::newRow("splitter sizes overflowing")
            << QByteArray("[General]\ncrosssection0splitter=16777215 16777215\n")
            << QStringList { "Window state: the splitter sizes of cross section 0 are not "
                             "restored: the sizes are out of range." };
        QTest::newRow("dock too large")
            << QByteArray("[General]\nmassdockwidgetsize=@Size(5000 5000)\n")
            << QStringList { "Window state: the size of the dock \"massdockwidget\" (5000 x "
                             "5000) does not fit the main window and is not restored." };
        QTest::newRow("dock in an area it does not allow")
            << QByteArray("[General]\nmassdockwidgetarea=top\n")
            << QStringList { "Window state: the dock \"massdockwidget\" may not be placed in that "
                             "area." };
        QTest::newRow("table of a set that is not there")
            << QByteArray("[General]\ntablecount=1\ntable0set=4\ntable0rect=0 0 100 100\n")
            << QStringList { "Window state: there is no observation set 4 to open a table for." };
    }

    void hostileWindowState()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("state.gravproj"));
        writeAll(file,
            QByteArrayLiteral("HEADER\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\n"
                              "CrossSection\t-1\tfalse\t0\t0\t1000\t0\ttrue\t0\t0\t0\t0"
                              "\t0\t1000\t0\nEND\n"));
        writeAll(windowStatePath(file), ini);
        MainWindow w;
        w.show();
        testsupport::LogCapture log;
        w.openFromFile(file);
        QCOMPARE(int(w.crossSections().size()), 1);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(w.width() <= screen.width() && w.height() <= screen.height());
        const QSize area
            = w.findChild<QMdiArea*>(QStringLiteral("workspace"))->contentsRect().size();
        if (ini.contains("crosssection0rect")) {
            const QRect section = w.crossSections()[0]->getWindow()->geometry();
            QVERIFY(QRect(QPoint(0, 0), area).contains(section));
        }
        QStringList windowlines;
        for (const QString& line : log.lines()) {
            if (line.startsWith(QLatin1String("Window state")))
                windowlines << line;
        }
        for (QString& m : messages)
            m = m.arg(QStringLiteral("%1 x %2").arg(area.width()).arg(area.height()));
        QCOMPARE(windowlines, messages);
    }

    // Only regular files are opened: a named pipe would block for ever, a device reads without
    // end, a folder is nothing to read. The message names the file and the reason, and the
    // project and the current folder stay as they were.
    void projectFileKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo"
                                    << "it is a named pipe, not a regular file";
        QTest::newRow("device") << "/dev/zero"
                                << "it is a device, not a regular file";
        QTest::newRow("folder") << "folder"
                                << "it is a folder, not a file";
    }

    void projectFileKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("p.gravproj"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("p.gravproj")));
        else
            file = kind;
        const QString cwd = QDir::currentPath();
        MainWindow w;
        QString message;
        testsupport::answerModal([&message](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
                box->accept();
            }
        });
        w.openFromFile(file);
        QCOMPARE(
            message, QStringLiteral("The project %1 could not be opened: %2.").arg(file, reason));
        QVERIFY(w.project()->path().isEmpty());
        QCOMPARE(QDir::currentPath(), cwd);
    }

    // Saving goes only to a regular file or a new one: a named pipe given as the project is
    // refused with the reason, and one in the window state's place is left a pipe while the
    // project itself is saved.
    void saveLeavesPipesAlone()
    {
        QTemporaryDir dir;
        MainWindow w;
        const QString pipe = testsupport::makeNamedPipe(dir.path(), QStringLiteral("p.gravproj"));
        QString message;
        testsupport::answerModal([&message](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
                box->accept();
            }
        });
        QVERIFY(!w.saveToFile(pipe));
        QCOMPARE(message,
            QStringLiteral(
                "The project could not be saved to %1.\nit is a named pipe, not a regular file")
                .arg(pipe));
        QVERIFY(testsupport::isNamedPipe(pipe));

        const QString file = dir.filePath(QStringLiteral("q.gravproj"));
        const QString ini = windowStatePath(file);
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        QVERIFY(w.saveToFile(file));
        QVERIFY(testsupport::readAll(file).startsWith("HEADER"));
        QVERIFY(testsupport::isNamedPipe(ini));
    }

    // The window state beside a project that is a named pipe is refused with a message; the
    // project itself opens.
    void windowStateIsPipe()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        writeAll(file, QByteArrayLiteral("HEADER\nMASS\nOBSERVATION SETS\nCROSS SECTIONS\nEND\n"));
        const QString ini = windowStatePath(file);
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        MainWindow w;
        QString message;
        testsupport::answerModal([&message](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
                box->accept();
            }
        });
        w.openFromFile(file);
        QCOMPARE(message,
            QStringLiteral(
                "The window state %1 was not read: it is a named pipe, not a regular file.")
                .arg(ini));
        QCOMPARE(w.project()->path(), file);
    }

    // Data files that cannot be found are summed up in the status bar.
    void missingFilesAreReported()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        writeAll(file,
            QByteArrayLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                              "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n"
                              "OBSERVATION SETS\nObservationSet\tLine A\tgone/line.txt\t1\t0\n"
                              "CROSS SECTIONS\nEND\n"));
        MainWindow w;
        w.openFromFile(file);
        QCOMPARE(w.statusBar()->currentMessage(),
            QStringLiteral("moved.gravproj: 2 data files missing, see Log"));
        QVERIFY(w.project()->isSaved());
    }

    // A project of a later format version says so in the status bar once it is open; one of
    // this version's format says nothing there.
    void newerVersionIsReported_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("message");
        QTest::newRow("later version")
            << QByteArray("FormatVersion\t4")
            << "This project was written by a newer Tolvane; lines it does not know are kept.";
        QTest::newRow("this version") << QByteArray("FormatVersion\t2") << QString();
    }

    void newerVersionIsReported()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("newer.gravproj"));
        QByteArray text = readAll(dataPath(QStringLiteral("project_newer.gravproj")));
        QVERIFY(text.contains("FormatVersion\t4\n"));
        writeAll(file, text.replace("FormatVersion\t4", version));
        QVERIFY(QFile::copy(dataPath(QStringLiteral("project_line_a.txt")),
            dir.filePath(QStringLiteral("project_line_a.txt"))));
        MainWindow w;
        QVERIFY(w.openFromFile(file));
        QCOMPARE(int(w.project()->observationSets().size()), 1);
        QCOMPARE(w.statusBar()->currentMessage(), message);
        QCOMPARE(w.project()->isFromNewerVersion(), !message.isEmpty());
    }

    // The status bar's note counts the files still missing, and goes once all are located.
    void missingFilesNoteFollowsLocating()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        writeAll(file,
            QByteArrayLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                              "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n"
                              "OBSERVATION SETS\nObservationSet\tLine A\tgone/line.txt\t1\t0\n"
                              "CROSS SECTIONS\nEND\n"));
        MainWindow w;
        w.openFromFile(file);
        QPointer<MissingFilesDialog> dialog = w.findChild<MissingFilesDialog*>();
        QVERIFY(dialog);
        QCOMPARE(w.statusBar()->currentMessage(),
            QStringLiteral("moved.gravproj: 2 data files missing, see Log"));

        const QString line
            = testsupport::writeObservationFile(dir.path(), "line.txt", "Line A", { "0\t0\t0\t7" });
        QVERIFY(dialog->locate(0, line));
        QCOMPARE(w.statusBar()->currentMessage(),
            QStringLiteral("moved.gravproj: 1 data file missing, see Log"));
        const QString points = dir.filePath(QStringLiteral("pts.txt"));
        writeAll(points, "1\t2\t3\n");
        QVERIFY(dialog->locate(1, points));
        QCOMPARE(w.statusBar()->currentMessage(), QString());
    }

    // The same project asks about its missing files in one dialog: "Locate..." reads a chosen
    // file into the set (and marks the project unsaved), a file that cannot be used leaves the
    // row open, "Skip" keeps the placeholder, and the dialog goes once every row is answered.
    void missingFilesDialogLocatesAndSkips()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("moved.gravproj"));
        writeAll(file,
            QByteArrayLiteral("HEADER\ndisplayunits\t1\t0\t0\t0\noffset\t2\t0\t0\t0\nMASS\n"
                              "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n"
                              "OBSERVATION SETS\nObservationSet\tLine A\tgone/line.txt\t1\t0\n"
                              "CROSS SECTIONS\nEND\n"));
        MainWindow w;
        w.openFromFile(file);
        QPointer<MissingFilesDialog> dialog = w.findChild<MissingFilesDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->count(), 2);
        QVERIFY(w.project()->isSaved());

        // The set, through its button: the file dialog, then the path question.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("found")));
        const QString found = testsupport::writeObservationFile(
            dir.filePath(QStringLiteral("found")), "line.txt", "Line A", { "0\t0\t0\t7" });
        testsupport::answerModal([found](QWidget* m) {
            auto* fd = qobject_cast<QFileDialog*>(m);
            QVERIFY(fd);
            testsupport::answerModal([](QWidget* q) {
                if (auto* d = qobject_cast<QDialog*>(q))
                    d->accept();
            });
            fd->selectFile(found);
            static_cast<QDialog*>(fd)->accept();
        });
        testsupport::clickButton(dialog, "locate0");
        QTRY_VERIFY(!QApplication::activeModalWidget());
        ObservationSet* set = w.observationSets().front();
        QVERIFY(!set->isMissing());
        QCOMPARE(set->getSize(), 1);
        QVERIFY(!w.project()->isSaved());
        QVERIFY(w.windowTitle().contains(QLatin1Char('*')));
        TOLVANE_COMPARE(w.project()->gravityOffset(), 7e-5, 1e-12);

        // The cloud: a file that does not exist is refused with a message and changes nothing.
        auto* cloud = static_cast<CloudItem*>(w.project()->bodies().front());
        QString message;
        testsupport::answerModal([&message](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                message = box->text();
                box->accept();
            }
        });
        QVERIFY(!dialog->locate(1, dir.filePath(QStringLiteral("nowhere.txt"))));
        QVERIFY2(message.contains(QStringLiteral("nowhere.txt")), qPrintable(message));
        QVERIFY(cloud->isMissing());
        QCOMPARE(cloud->getSource(), QStringLiteral("gone/pts.txt"));
        QVERIFY(dialog->isVisible());

        testsupport::clickButton(dialog, "skip1");
        QTRY_VERIFY(!dialog);
        QVERIFY(cloud->isMissing());
        const QString copy = dir.filePath(QStringLiteral("copy.gravproj"));
        QVERIFY(w.saveToFile(copy));
        QVERIFY(QString::fromUtf8(readAll(copy))
                    .contains(QStringLiteral(
                        "CloudItem\tL\ttrue\ttrue\t#000000\tgone/pts.txt\t0\t1000\t1\t2\t-3\n")));
    }

    // Answering Save to the unsaved-work question and then not saving keeps the model.
    void noLostWork_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("writefails");
        for (const char* action : { "close", "new", "open" }) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1, file dialog cancelled").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << false;
            QTest::newRow(
                qPrintable(QStringLiteral("%1, file cannot be written").arg(QLatin1String(action))))
                << QString::fromLatin1(action) << true;
        }
    }

    void noLostWork()
    {
        QFETCH(QString, action);
        QFETCH(bool, writefails);
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        testsupport::LogCapture log;
        const QString unwritable = dir.filePath(QStringLiteral("missing/folder/p.gravproj"));
        if (writefails)
            w.project()->setPath(unwritable);
        addSphere(*w.project(), QStringLiteral("precious"));
        w.project()->setSaved(false);
        const QString title = w.windowTitle();

        bool fileasked = false;
        bool warned = false;
        QString question;
        answerBox(
            QMessageBox::Save,
            [&]() {
                if (writefails) {
                    testsupport::answerModal([&](QWidget* m) {
                        warned = qobject_cast<QMessageBox*>(m) != nullptr;
                        if (auto* d = qobject_cast<QDialog*>(m))
                            d->reject();
                    });
                } else {
                    answerFileDialog(QString(), &fileasked);
                }
            },
            &question);
        bool closed = false;
        if (action == QLatin1String("close"))
            closed = w.close();
        else if (action == QLatin1String("new"))
            w.newSlot();
        else
            w.openSlot();
        QTRY_VERIFY(!QApplication::activeModalWidget());

        QVERIFY(question.startsWith(QLatin1String("You have unsaved work.|Do you want to save")));
        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        QCOMPARE(int(w.project()->bodies().size()), 1);
        QCOMPARE(w.project()->bodies()[0]->getName(), QStringLiteral("precious"));
        QVERIFY(!w.project()->isSaved());
        QCOMPARE(w.windowTitle(), title);
        if (writefails) {
            QVERIFY(warned);
            QVERIFY(
                log.contains(QStringLiteral("Could not save project file to %1").arg(unwritable)));
            QVERIFY(log.contains(QStringLiteral("QDir failed to change the current directory.")));
            QCOMPARE(w.project()->path(), unwritable);
        } else {
            QVERIFY(fileasked);
            QVERIFY(w.project()->path().isEmpty());
        }
    }

    // The other answers still do what they say.
    void unsavedWorkAnswers()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.show();
        addSphere(*w.project(), QStringLiteral("s"));
        answerBox(QMessageBox::Cancel);
        w.newSlot();
        QCOMPARE(int(w.project()->bodies().size()), 1);
        QVERIFY(!w.project()->isSaved());

        answerBox(QMessageBox::Discard);
        w.newSlot();
        QCOMPARE(int(w.project()->bodies().size()), 0);
        QVERIFY(w.project()->isSaved());
        QVERIFY(w.project()->path().isEmpty());

        // Save answered and a file chosen: written, then cleared.
        addSphere(*w.project(), QStringLiteral("s"));
        const QString file = dir.filePath(QStringLiteral("kept.gravproj"));
        answerBox(QMessageBox::Save, [file]() { answerFileDialog(file); });
        w.newSlot();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(int(w.project()->bodies().size()), 0);
        QCOMPARE(recordOf(file, QStringLiteral("SphereItem")).value(1), QStringLiteral("s"));

        // Nothing unsaved: a cancelled file dialog changes nothing; the project stays until
        // another is chosen and opened.
        addSphere(*w.project(), QStringLiteral("t"));
        w.project()->setSaved(true);
        bool asked = false;
        answerFileDialog(QString(), &asked);
        w.openSlot();
        QVERIFY(asked);
        QCOMPARE(int(w.project()->bodies().size()), 1);
        QCOMPARE(w.project()->bodies()[0]->getName(), QStringLiteral("t"));
        QVERIFY(w.project()->isSaved());

        // And a chosen file is opened.
        answerFileDialog(file);
        w.openSlot();
        QCOMPARE(int(w.project()->bodies().size()), 1);
        QCOMPARE(w.project()->path(), file);
        QVERIFY(w.project()->isSaved());
    }

    // A file that is not a project, chosen in "Open Project" or in "Open Recent", is refused in a
    // message box with the reason, and the project open stays as it was: a save afterwards
    // writes it to its own file, and the file chosen is not touched.
    void notAProjectKeepsTheCurrentOne()
    {
        QTemporaryDir dir;
        const QString current = dir.filePath(QStringLiteral("current.gravproj"));
        const QString survey = dir.filePath(QStringLiteral("survey.gravproj"));
        QVERIFY(QFile::copy(dataPath(QStringLiteral("survey_contractor.csv")), survey));
        const QByteArray surveybytes = readAll(survey);
        QByteArray full = readAll(dataPath(QStringLiteral("project_full.gravproj")));
        const QString cut = dir.filePath(QStringLiteral("cut.gravproj"));
        writeAll(cut, full.left(full.indexOf("OBSERVATION SETS")));
        MainWindow w;
        w.show();
        addSphere(*w.project(), QStringLiteral("current body"));
        QVERIFY(w.saveToFile(current));
        const QString title = w.windowTitle();

        QString warning;
        testsupport::answerModal([&](QWidget* m) {
            auto* dialog = qobject_cast<QFileDialog*>(m);
            if (!dialog)
                return;
            answerBox(QMessageBox::Ok, {}, &warning);
            dialog->selectFile(survey);
            static_cast<QDialog*>(dialog)->accept();
        });
        w.openSlot();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(warning,
            QStringLiteral("The project %1 could not be opened: it is not a project file: its "
                           "first line is not \"HEADER\".|")
                .arg(survey));
        warning.clear();
        answerBox(QMessageBox::Ok, {}, &warning);
        w.openRecentSlot(cut);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(warning,
            QStringLiteral("The project %1 could not be opened: it ends before its line \"END\": "
                           "the file is cut short.|")
                .arg(cut));

        QCOMPARE(int(w.project()->bodies().size()), 1);
        QCOMPARE(w.project()->bodies()[0]->getName(), QStringLiteral("current body"));
        QCOMPARE(w.project()->path(), current);
        QCOMPARE(w.windowTitle(), title);
        addSphere(*w.project(), QStringLiteral("second body"));
        w.saveSlot();
        QCOMPARE(recordOf(current, QStringLiteral("SphereItem")).value(1),
            QStringLiteral("current body"));
        QCOMPARE(readAll(survey), surveybytes);
        QCOMPARE(readAll(cut), full.left(full.indexOf("OBSERVATION SETS")));
    }

    // A write that fails part way (here: the file size limit, as on a full disk) is told in a
    // message box, and the title still shows the unsaved work.
    void failedSaveWarns()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.gravproj"));
        writeAll(file, "HEADER\nthe previous version\n");
        MainWindow w;
        w.project()->setPath(file);
        addSphere(*w.project(), QStringLiteral("new body"));
        w.project()->setSaved(false);
        const QString title = w.windowTitle();
        QVERIFY(title.contains(QLatin1Char('*')));

        rlimit previous {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        const auto previoushandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 40;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        bool warned = false;
        QString warning;
        testsupport::answerModal([&warned, &warning](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            warned = box != nullptr;
            if (box)
                warning = box->text();
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
        });
        const bool result = w.saveToFile(file);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previoushandler);

        QVERIFY(!result);
        QVERIFY(warned);
        QVERIFY2(warning.contains(file), qPrintable(warning));
        QCOMPARE(w.windowTitle(), title);
        // No window state is written beside a project that was not.
        QVERIFY(!QFileInfo::exists(windowStatePath(file)));

        // The same save without the limit goes through.
        QVERIFY(w.saveToFile(file));
        QCOMPARE(w.windowTitle(), QStringLiteral("Tolvane: ") + file);
        QVERIFY(QFileInfo::exists(windowStatePath(file)));
    }
};

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
