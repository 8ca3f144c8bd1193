#include "app/addobservationsetflow.h"
#include "model/units.h"
#include "observation/delimitedimport.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include "tests/support/testsupport.h"
#include "tests/support/textlog.h"
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QPointF>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QWidget>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the openings of one file by anyone, this process included, as the kernel reports them:
// whichever code opens the file, through whichever class, is counted. Reads and closes are
// watched too, though not counted: the kernel merges identical events in a row, and two
// openings must not reach the counter as one.
class OpenCounter
{
public:
    explicit OpenCounter(const QString& path)
        : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0)
            watch = inotify_add_watch(
                fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE);
    }
    ~OpenCounter()
    {
        if (fd >= 0)
            close(fd);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool isValid() const { return fd >= 0 && watch >= 0; }
    // The openings so far.
    int opens()
    {
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t n = read(fd, events, sizeof events);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->mask & IN_OPEN)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return count;
    }

private:
    int fd;
    int watch = -1;
    int count = 0;
};

// Clicks each of the buttons named (an object name, or else the text), in turn.
void press(QWidget* dialog, const QString& buttons)
{
    for (const QString& name : buttons.split(QLatin1Char(','))) {
        QAbstractButton* button = dialog->findChild<QAbstractButton*>(name);
        if (!button) {
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
                if (b->text().remove(QLatin1Char('&')) == name)
                    button = b;
            }
        }
        QVERIFY2(button, qPrintable(name));
        button->click();
    }
}

// Answers the dialogs that open one after the other with the buttons of answers, one entry
// each, and notes their titles.
void answerInTurn(QStringList answers, QStringList* titles)
{
    if (answers.isEmpty())
        return;
    testsupport::answerModal([answers, titles](QWidget* w) mutable {
        *titles << w->windowTitle();
        const QString buttons = answers.takeFirst();
        answerInTurn(answers, titles);
        press(w, buttons);
    });
}

}

// "Add > Observation Set" as a flow of its own: the file the user chooses is opened once, for
// its format, the recipe's guess, the import dialog's preview and every set read, and what it
// adds is what reading the file by its path gives.
class TestAddObservationSetFlow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString startdir;

    static QByteArray utmLine()
    {
        return "Line 7 north\n"
               "500100.0\t7123456.5\t312.5\t-3.25\n"
               "500150.0\t7123460.25\t313.0\t-3.5\n"
               "500200.0\t7123463.0\t313.75\t-999999\n"
               "500250.0\t7123466.5\n";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        startdir = QDir::currentPath();
    }
    void init()
    {
        Units::displaygravunit = Units::MGAL;
        Units::displaydistanceunit = Units::METER;
    }
    void cleanup() { QDir::setCurrent(startdir); }

    void flow_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QByteArray>("content");
        // Whether the project has a file, so that the path of a set may be relative.
        QTest::addColumn<bool>("saved");
        // The buttons pressed in each dialog after the file dialog, and the dialogs' titles.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QVector<int>>("sizes");
        // The first station of the first set, as the file has it.
        QTest::addColumn<QPointF>("first");
        // The program's own format (its units answered as mGal and metres), or an import.
        QTest::addColumn<bool>("native");
        // Whether the file's sets were read into the log: not when the questions were cancelled.
        QTest::addColumn<bool>("logged");

        const QString units = QStringLiteral("Observation set units");
        const QString import = QStringLiteral("Import Observation Set");
        const QString refused = QStringLiteral("Observation set not added");
        const QString path = QStringLiteral("Choose path type");
        const QPointF none;
        const QPointF utm(500100.0, 7123456.5);
        QTest::newRow("own format, stations in UTM")
            << "line7.txt" << utmLine() << false << QStringList { "okbutton" }
            << QStringList { units } << QStringList { "Line 7 north" } << QVector<int> { 3 } << utm
            << true << true;
        QTest::newRow("own format, relative path in a saved project")
            << "line7.txt" << utmLine() << true << QStringList { "Relative path,OK", "okbutton" }
            << QStringList { path, units } << QStringList { "Line 7 north" } << QVector<int> { 3 }
            << utm << true << true;
        QTest::newRow("own format, units cancelled")
            << "line7.txt" << utmLine() << false << QStringList { "cancelbutton" }
            << QStringList { units } << QStringList() << QVector<int>() << none << true << false;
        QTest::newRow("own format, no data line")
            << "name.txt" << QByteArray("Only a name\n") << false << QStringList { "OK" }
            << QStringList { refused } << QStringList() << QVector<int>() << none << true << true;
        QTest::newRow("empty file")
            << "empty.txt" << QByteArray() << false << QStringList { "OK" }
            << QStringList { refused } << QStringList() << QVector<int>() << none << true << true;
        const QByteArray contractor
            = "Station,Easting (m),Northing (m),Elevation (m),Bouguer (mGal)\r\n"
              "GR-0101,500100.5,7123456.5,312.5,-3.25\r\n"
              "GR-0102,500150,7123460.25,313,-3.5\r\n"
              "GR-0103,500199.75,7123463,n/a,-3.61\r\n"
              "GR-0104,500250,7123466.5,314.25,\r\n";
        const QPointF gr0101(500100.5, 7123456.5);
        QTest::newRow("contractor's CSV")
            << "contractor.csv" << contractor << false << QStringList { "importbutton" }
            << QStringList { import } << QStringList { "contractor.csv" } << QVector<int> { 3 }
            << gr0101 << false << true;
        QTest::newRow("contractor's CSV, relative path in a saved project")
            << "contractor.csv" << contractor << true
            << QStringList { "importbutton", "Relative path,OK" } << QStringList { import, path }
            << QStringList { "contractor.csv" } << QVector<int> { 3 } << gr0101 << false << true;
        QTest::newRow("import cancelled")
            << "contractor.csv" << contractor << false << QStringList { "cancelbutton" }
            << QStringList { import } << QStringList() << QVector<int>() << none << false << false;
        QTest::newRow("a line column: a set per line, each read from the same bytes")
            << "lines.dat"
            << QByteArray("# gravity survey, 2024\n"
                          "LINE STATION EASTING NORTHING ELEV BOUGUER\n"
                          "L100 1001 499850.0 6999900.0 205.1 -12.40\n"
                          "L200 2001 499850.0 7000150.0 207.9 -11.95\n"
                          "L100 1002 499875.0 6999900.0 205.4 -12.38\n"
                          "L300 3001 499850.0 7000400.0 210.0 *\n"
                          "L200 2002 499875.0 7000150.0 208.2 -11.90\n")
            << false << QStringList { "importbutton" } << QStringList { import }
            << QStringList { "lines.dat L100", "lines.dat L200", "lines.dat L300" }
            << QVector<int> { 2, 2, 1 } << QPointF(499850.0, 6999900.0) << false << true;
        QTest::newRow("import of no station")
            << "words.csv" << QByteArray("x,y,z,g\na,b,c,d\n") << false
            << QStringList { "importbutton", "OK" } << QStringList { import, refused }
            << QStringList() << QVector<int>() << none << false << true;
    }

    // From the file dialog to the project's step, the chosen file is opened once, and the sets
    // are those its path reads: names, stations, units or recipe, the path recorded, the log.
    void flow()
    {
        QFETCH(QString, filename);
        QFETCH(QByteArray, content);
        QFETCH(bool, saved);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, names);
        QFETCH(QVector<int>, sizes);
        QFETCH(QPointF, first);
        QFETCH(bool, native);
        QFETCH(bool, logged);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("data")));
        const QString file
            = testsupport::writeBytes(folder.filePath(QStringLiteral("data")), filename, content);
        QVERIFY(!file.isEmpty());
        Project project;
        if (saved) {
            project.setPath(folder.filePath(QStringLiteral("survey.gravproj")));
            QDir::setCurrent(folder.path());
        }
        QWidget window;
        OpenCounter counter(file);
        QVERIFY(counter.isValid());
        testsupport::TextLog log;

        QStringList seen;
        testsupport::answerModal([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            QVERIFY(fd);
            seen << fd->windowTitle();
            answerInTurn(answers, &seen);
            fd->selectFile(file);
            static_cast<QDialog*>(fd)->accept();
        });
        AddObservationSetFlow(&project, &window).run();
        QCOMPARE(seen, QStringList { QStringLiteral("Open Observation Set") } + titles);
        QCOMPARE(counter.opens(), 1);
        const QStringList flowlog = log.lines;
        const QStringList flowproblems = log.problems;

        const std::vector<ObservationSet*> added = project.observationSets();
        QStringList got;
        for (const ObservationSet* set : added)
            got << set->getName();
        QCOMPARE(got, names);
        QCOMPARE(project.undoStack()->count(), names.isEmpty() ? 0 : 1);
        QCOMPARE(project.isSaved(), names.isEmpty());

        // What reading the file by its path gives, the independent way to the same sets and
        // log (a refused file of the program's own format is logged as read in m/s^2).
        log.clear();
        std::vector<std::unique_ptr<ObservationSet>> bypath;
        if (logged && native) {
            bypath.push_back(std::make_unique<ObservationSet>(
                file, names.isEmpty() ? Units::MPS2 : Units::MGAL, Units::METER, &project));
        } else if (logged) {
            for (ObservationSet* set :
                importObservationSets(file, guessImportRecipe(file), &project))
                bypath.emplace_back(set);
        }
        QCOMPARE(flowlog, log.lines);
        QCOMPARE(flowproblems, log.problems);
        if (names.isEmpty())
            return;
        QCOMPARE(added.size(), bypath.size());
        const QString recorded = saved ? QStringLiteral("data/") + filename : file;
        for (size_t i = 0; i < added.size(); ++i) {
            const ObservationSet* a = added[i];
            const ObservationSet* b = bypath[i].get();
            QCOMPARE(a->getSourceFile(), recorded);
            QCOMPARE(a->getSize(), sizes[int(i)]);
            QCOMPARE(a->getName(), b->getName());
            QCOMPARE(a->getGravityUnit(), b->getGravityUnit());
            QCOMPARE(a->getDistanceUnit(), b->getDistanceUnit());
            QCOMPARE(bool(a->importRecipe()), !native);
            if (!native)
                QCOMPARE(*a->importRecipe(), *b->importRecipe());
            QCOMPARE(a->lastRead().linesread, b->lastRead().linesread);
            QCOMPARE(a->lastRead().linesskipped, b->lastRead().linesskipped);
            QCOMPARE(a->getEmpGravityVals(), b->getEmpGravityVals());
            QCOMPARE(int(a->pointList().size()), b->getSize());
            for (size_t k = 0; k < a->pointList().size(); ++k) {
                QCOMPARE(a->pointList()[k].x, b->pointList()[k].x);
                QCOMPARE(a->pointList()[k].y, b->pointList()[k].y);
                QCOMPARE(a->pointList()[k].z, b->pointList()[k].z);
            }
        }
        QCOMPARE(added.front()->pointList().front().x, first.x());
        QCOMPARE(added.front()->pointList().front().y, first.y());
    }

    // A file already loaded, and not wanted again, is not even opened.
    void declinedFileIsNotRead()
    {
        const QString file
            = testsupport::writeBytes(dir.path(), QStringLiteral("set.txt"), utmLine());
        Project project;
        project.addObservationSet(new ObservationSet(file, Units::MGAL, Units::METER, &project));
        QWidget window;
        OpenCounter counter(file);
        QVERIFY(counter.isValid());
        QStringList seen;
        answerInTurn({ QStringLiteral("No") }, &seen);
        AddObservationSetFlow(&project, &window).addFile(file);
        QCOMPARE(seen, QStringList { QStringLiteral("Observation set already loaded") });
        QCOMPARE(counter.opens(), 0);
        QCOMPARE(int(project.observationSets().size()), 1);
    }
};

QTEST_MAIN(TestAddObservationSetFlow)
#include "tst_addobservationsetflow.moc"
