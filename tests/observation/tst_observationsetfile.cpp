#include "app/logconsole.h"
#include "app/logmodel.h"
#include "app/logview.h"
#include "app/mainwindow.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "tests/support/testsupport.h"
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

using Points = QVector<QVector<double>>;
using Values = QVector<double>;

class TestObservationSetFile : public QObject
{
    Q_OBJECT

    LogView console;

    QStringList logLines() const { return console.logModel()->text().split(QLatin1Char('\n')); }

    static QString data(const char* name)
    {
        return QStringLiteral(TOLVANE_TEST_DATA "/") + QLatin1String(name);
    }

private slots:
    void init()
    {
        console.logModel()->clear();
        LogConsole::globalconsole = &console;
        Units::displaygravunit = Units::MPS2;
        Units::displaydistanceunit = Units::METER;
    }

    void cleanup() { LogConsole::globalconsole = nullptr; }

    void reader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("grav");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Points>("points");
        QTest::addColumn<Values>("values");
        // Everything logged after the "Reading ..." line: the echoed lines and the messages.
        QTest::addColumn<QStringList>("log");

        const QString skipped
            = QStringLiteral("\tObservationSet read from file: 4 data expected. Line skipped.");
        const int mgal = Units::MGAL, mps2 = Units::MPS2, m = Units::METER, ft = Units::FOOT;

        QTest::newRow("name only") << data("obs_nameonly.txt") << mgal << m << "Only a name"
                                   << Points() << Values() << QStringList { "Only a name" };
        QTest::newRow("empty file")
            << data("obs_empty.txt") << mgal << m << "" << Points() << Values() << QStringList();
        QTest::newRow("trailing empty line")
            << data("obs_trailingempty.txt") << mgal << m << "Line 7 north"
            << Points { { 100, 250, -12.5 }, { 150, 250, -12 } } << Values { 3.214e-5, -999999 }
            << QStringList { "Line 7 north", "100\t250\t-12.5\t3.214", "150\t250\t-12\t-999999", "",
                   skipped };
        QTest::newRow("CR LF") << data("obs_crlf.txt") << mgal << m << "Line 7 north"
                               << Points { { 100, 250, -12.5 }, { 150, 250, -12 } }
                               << Values { 3.214e-5, -999999 }
                               << QStringList { "Line 7 north", "100\t250\t-12.5\t3.214",
                                      "150\t250\t-12\t-999999" };
        QTest::newRow("trailing tab ends reading")
            << data("obs_trailingtab.txt") << mps2 << m << "Tabs" << Points { { 1, 2, 3 } }
            << Values { 4 } << QStringList { "Tabs", "1\t2\t3\t4", "5\t6\t7\t8\t", skipped };
        QTest::newRow("no-data marker, mGal")
            << data("obs_nodata.txt") << mgal << m << "No data"
            << Points { { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 5, 0, 0 } }
            << Values { -999999, -999999, -999999, -9.999995, -999999 }
            << QStringList { "No data", "1\t0\t0\t-999999", "2\t0\t0\t-999999.0",
                   "3\t0\t0\t-9.99999e5", "4\t0\t0\t-999999.5", "5\t0\t0\t -999999 " };
        QTest::newRow("no-data marker, m/s^2")
            << data("obs_nodata.txt") << mps2 << ft << "No data"
            << Points { { 0.3048, 0, 0 }, { 0.6096, 0, 0 }, { 0.9144, 0, 0 }, { 1.2192, 0, 0 },
                   { 1.524, 0, 0 } }
            << Values { -999999, -999999, -999999, -999999.5, -999999 }
            << QStringList { "No data", "1\t0\t0\t-999999", "2\t0\t0\t-999999.0",
                   "3\t0\t0\t-9.99999e5", "4\t0\t0\t-999999.5", "5\t0\t0\t -999999 " };
        QTest::newRow("feet and mGal") << data("obs_feetmgal.txt") << mgal << ft << "Feet"
                                       << Points { { 3.048, 6.096, -1.524 } } << Values { 0.000015 }
                                       << QStringList { "Feet", "10\t20\t-5\t1.5" };
        QTest::newRow("metres and m/s^2")
            << data("obs_feetmgal.txt") << mps2 << m << "Feet" << Points { { 10, 20, -5 } }
            << Values { 1.5 } << QStringList { "Feet", "10\t20\t-5\t1.5" };
        // Lines that give a point but no value (or neither) are dropped whole, so every later
        // value stays on its own point; "nan" and "inf" count as unreadable.
        QTest::newRow("unreadable fields")
            << data("obs_badfields.txt") << mgal << m << "Bad"
            << Points { { 1, 2, 3 }, { 12, 13, 14 } } << Values { 4e-5, 15e-5 }
            << QStringList { "Bad", "1\t2\t3\t4", "x\t2\t3\t5",
                   "\tObservationSet read from file: \"x 2 3\" Not all point components could be "
                   "converted to double.",
                   "6\t7\t8\tabc",
                   "\tObservationSet read from file: empirical gravity value \"abc\" could not be "
                   "converted to double.",
                   "%2\t%1\t3\tnan",
                   "\tObservationSet read from file: \"%2 %1 3\" Not all point components could be "
                   "converted to double.",
                   "\tObservationSet read from file: empirical gravity value \"nan\" could not be "
                   "converted to double.",
                   "9\t10\t11\tinf",
                   "\tObservationSet read from file: empirical gravity value \"inf\" could not be "
                   "converted to double.",
                   "12\t13\t14\t15", "16\t17\t18", skipped };
        QTest::newRow("missing file")
            << data("obs_does_not_exist.txt") << mgal << m << "" << Points() << Values()
            << QStringList { "Observation Set file could not be opened: "
                   + data("obs_does_not_exist.txt") };
    }

    void reader()
    {
        QFETCH(QString, file);
        QFETCH(int, grav);
        QFETCH(int, distance);
        QFETCH(Points, points);
        QFETCH(Values, values);
        QFETCH(QStringList, log);

        // Odd display settings (2 is out of range, as a project file may hold) must come back
        // untouched.
        Units::displaygravunit = 2;
        Units::displaydistanceunit = Units::FOOT;
        ObservationSet set(file, Units::GravityUnit(grav), Units::DistanceUnit(distance), nullptr);
        QCOMPARE(Units::displaygravunit, 2);
        QCOMPARE(Units::displaydistanceunit, int(Units::FOOT));

        QTEST(set.getName(), "name");
        QCOMPARE(set.getSourceFile(), file);
        QVERIFY(set.hasUnits());
        QCOMPARE(set.isValid(), !points.isEmpty());
        QCOMPARE(set.getSize(), points.size());
        QCOMPARE(int(set.getEmpGravityVals().size()), values.size());
        const std::vector<Point> got = set.getPoints();
        for (int i = 0; i < points.size(); ++i) {
            TOLVANE_COMPARE(got[i].x, points[i][0], 1e-14);
            TOLVANE_COMPARE(got[i].y, points[i][1], 1e-14);
            TOLVANE_COMPARE(got[i].z, points[i][2], 1e-14);
            const double v = set.getEmpGravityVals()[i];
            if (values[i] == ObservationSet::nodata)
                QCOMPARE(v, ObservationSet::nodata); // exact: the marker is never converted
            else
                TOLVANE_COMPARE(v, values[i], 1e-14);
        }
        // One row per point even without bodies.
        QCOMPARE(int(set.gravityEffects().size()), points.size());

        QStringList expected { QStringLiteral("Reading Observation Set from file ") + file
            + QStringLiteral(" ...") };
        expected += log;
        QCOMPARE(logLines(), expected);
    }

    void rereadReplacesEverything()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.txt"));
        QFile::copy(data("obs_trailingempty.txt"), path);
        ObservationSet set(path, Units::MGAL, Units::METER, nullptr);
        QListWidget list;
        QListWidgetItem* entry = new QListWidgetItem(set.getName(), &list);
        set.setListWidgetItem(entry);
        QCOMPARE(set.getSize(), 2);

        QFile::remove(path);
        QFile::copy(data("obs_feetmgal.txt"), path);
        set.initializeFromFile(path);
        // The stored units (mGal, metres) are used again, not the display units.
        QCOMPARE(set.getName(), QStringLiteral("Feet"));
        QCOMPARE(entry->text(), QStringLiteral("Feet"));
        QCOMPARE(set.getSize(), 1);
        TOLVANE_COMPARE(set.getPoints()[0].x, 10.0, 1e-15);
        TOLVANE_COMPARE(set.getEmpGravityVals()[0], 1.5e-5, 1e-14);

        QFile::remove(path);
        set.initializeFromFile(path);
        QCOMPARE(set.getName(), QString());
        QCOMPARE(entry->text(), QString());
        QCOMPARE(set.getSize(), 0);
        QVERIFY(set.getEmpGravityVals().empty());
        QVERIFY(!set.isValid());
    }

    // The interactive constructor without a current project file: only the units prompt.
    void unitsPrompt_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("accelindex");
        QTest::addColumn<int>("distindex");
        QTest::newRow("accept display units") << true << -1 << -1;
        QTest::newRow("accept feet, mGal") << true << 1 << 1;
        QTest::newRow("accept metres, m/s^2") << true << 0 << 0;
        QTest::newRow("cancel") << false << 1 << 1;
    }

    void unitsPrompt()
    {
        QFETCH(bool, accept);
        QFETCH(int, accelindex);
        QFETCH(int, distindex);
        MainWindow mw; // shows mGal and metres
        LogConsole::globalconsole = &console;
        const QString file = data("obs_feetmgal.txt");
        QStringList accelitems, distitems;
        int shownaccel = -1, showndist = -1;
        QString title;
        QWidget* parent = nullptr;
        testsupport::answerModal([&](QWidget* w) {
            title = w->windowTitle();
            parent = w->parentWidget();
            QComboBox* a = w->findChild<QComboBox*>(QStringLiteral("acceleration"));
            QComboBox* d = w->findChild<QComboBox*>(QStringLiteral("distance"));
            for (int i = 0; i < a->count(); ++i)
                accelitems << a->itemText(i);
            for (int i = 0; i < d->count(); ++i)
                distitems << d->itemText(i);
            shownaccel = a->currentIndex();
            showndist = d->currentIndex();
            if (accelindex >= 0)
                a->setCurrentIndex(accelindex);
            if (distindex >= 0)
                d->setCurrentIndex(distindex);
            testsupport::clickButton(w, accept ? "okbutton" : "cancelbutton");
        });
        ObservationSet set(file, &mw);

        QCOMPARE(title, QStringLiteral("Observation set units"));
        QCOMPARE(parent, &mw);
        QCOMPARE(accelitems, QStringList({ "m/s^2", "mGal" }));
        QCOMPARE(distitems, QStringList({ "m", "ft" }));
        QCOMPARE(shownaccel, int(Units::MGAL));
        QCOMPARE(showndist, int(Units::METER));
        QCOMPARE(set.hasUnits(), accept);
        QCOMPARE(set.getSourceFile(), file);
        QCOMPARE(Units::displaygravunit, int(Units::MGAL));
        QCOMPARE(Units::displaydistanceunit, int(Units::METER));
        if (!accept) {
            QCOMPARE(set.getSize(), 0);
            QCOMPARE(set.getName(), QString());
            QVERIFY(!console.logModel()->text().contains(QStringLiteral("Reading Observation Set")));
            return;
        }
        const bool feet = (distindex < 0 ? 0 : distindex) == 1;
        const bool mgal = (accelindex < 0 ? 1 : accelindex) == 1;
        QCOMPARE(set.getGravityUnit(), mgal ? Units::MGAL : Units::MPS2);
        QCOMPARE(set.getDistanceUnit(), feet ? Units::FOOT : Units::METER);
        QCOMPARE(set.getName(), QStringLiteral("Feet"));
        QCOMPARE(set.getSize(), 1);
        TOLVANE_COMPARE(set.getPoints()[0].y, feet ? 6.096 : 20.0, 1e-14);
        TOLVANE_COMPARE(set.getEmpGravityVals()[0], mgal ? 1.5e-5 : 1.5, 1e-14);
    }

    // With a current project file the path question comes first; the choice showing when the
    // dialog closes decides, however it is closed.
    void pathQuestion_data()
    {
        QTest::addColumn<QString>("file"); // relative to the temporary root
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("closeByWindow");
        QTest::addColumn<QString>("expected"); // empty: the absolute path
        QTest::newRow("relative, below the project")
            << "a/b/data/set.txt" << true << false << "data/set.txt";
        QTest::newRow("relative, sibling folder")
            << "a/c/set.txt" << true << false << "../c/set.txt";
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
        QVERIFY(QFile::copy(data("obs_feetmgal.txt"), path));
        const QString olddir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("a/b")));

        MainWindow mw;
        LogConsole::globalconsole = &console;
        mw.setCurrentProjectFile(root.filePath(QStringLiteral("a/b/project.gravproj")));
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
            absolutefirst = abs->isChecked() && abs->text() == QStringLiteral("Absolute path")
                && rel->text() == QStringLiteral("Relative path");
            okbuttons = box->buttons().size();
            if (relative)
                rel->click();
            testsupport::answerModal([&](QWidget* units) {
                unitsasked = units->windowTitle() == QStringLiteral("Observation set units");
                testsupport::clickButton(units, "okbutton");
            });
            if (closeByWindow)
                w->close();
            else
                box->button(QDialogButtonBox::Ok)->click();
        });
        ObservationSet set(path, &mw);
        QDir::setCurrent(olddir);

        QCOMPARE(title, QStringLiteral("Choose path type"));
        QCOMPARE(label,
            QStringLiteral("Refer to this source file by its absolute path or its relative path?"));
        QVERIFY(absolutefirst);
        QCOMPARE(okbuttons, 1);
        QVERIFY(unitsasked);
        QVERIFY(set.hasUnits());
        QCOMPARE(set.getSourceFile(), expected.isEmpty() ? path : expected);
        // The file itself is read by the path as chosen, whatever is recorded.
        QCOMPARE(set.getName(), QStringLiteral("Feet"));
        QCOMPARE(set.getSize(), 1);
    }

    // The menu entry: the file dialog, then the prompt; a cancelled prompt leaves the model alone.
    void createFromMenu_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("units given") << true;
        QTest::newRow("units cancelled") << false;
    }

    void createFromMenu()
    {
        QFETCH(bool, accept);
        MainWindow mw;
        LogConsole::globalconsole = &console;
        const QString file = data("obs_trailingempty.txt");
        bool filedialog = false;
        testsupport::answerModal([&](QWidget* w) {
            QFileDialog* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            filedialog = fd->windowTitle() == QStringLiteral("Open Observation Set");
            testsupport::answerModal([&](QWidget* units) {
                testsupport::clickButton(units, accept ? "okbutton" : "cancelbutton");
            });
            fd->selectFile(file);
            static_cast<QDialog*>(fd)->accept(); // protected in QFileDialog
        });
        mw.createObservationSetFileSlot();
        QVERIFY(filedialog);
        QCOMPARE(int(mw.observationSets().size()), accept ? 1 : 0);
        QCOMPARE(mw.obsIndexList()->count(), accept ? 1 : 0);
        QCOMPARE(mw.isSaved(), !accept);
        if (accept) {
            ObservationSet* set = mw.observationSets().front();
            QCOMPARE(mw.obsIndexList()->item(0)->text(), QStringLiteral("Line 7 north"));
            QCOMPARE(mw.observationSetForItem(mw.obsIndexList()->item(0)), set);
            QCOMPARE(set->getSourceFile(), file);
            QCOMPARE(set->getSize(), 2);
        }
    }

    void createFromMenuCancelled()
    {
        MainWindow mw;
        testsupport::answerModal([&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        mw.createObservationSetFileSlot();
        QVERIFY(mw.observationSets().empty());
        QVERIFY(mw.isSaved());
    }
};

QTEST_MAIN(TestObservationSetFile)
#include "tst_observationsetfile.moc"
