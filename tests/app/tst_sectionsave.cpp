#include "app/mainwindow.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The example's files copied into dir, so that saving beside them leaves the examples alone.
QString copyExample(const QTemporaryDir& dir)
{
    const QDir examples(QStringLiteral(TOLVANE_TEST_DATA "/../../examples"));
    for (const QString& name : examples.entryList(QDir::Files))
        QFile::copy(examples.filePath(name), dir.filePath(name));
    return dir.filePath(QStringLiteral("channel.gravproj"));
}

}

// What a save writes of a section is what the model gives: the same with every window open as
// without any, even from a file whose stored ranges and automatic axis are out of date.
class TestSectionSave : public QObject
{
    Q_OBJECT

private slots:
    void sameWithAndWithoutWindows_data()
    {
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<QByteArray>("fresh");
        QTest::newRow("as shipped") << QByteArray() << QByteArray();
        // The range and the automatic axis written by hand, far from what the data give.
        QTest::newRow("stale values") << QByteArray("true\t0\t1\t0\t0.001\t0\t2000\t40")
                                      << QByteArray("true\t-7\t9\t3\t0.5\t-100\t99999\t40");
    }

    void sameWithAndWithoutWindows()
    {
        QFETCH(QByteArray, stale);
        QFETCH(QByteArray, fresh);
        QTemporaryDir dir;
        const QString file = copyExample(dir);
        if (!stale.isEmpty()) {
            QByteArray text = testsupport::readAll(file);
            QVERIFY(text.contains(stale));
            testsupport::writeAll(file, text.replace(stale, fresh));
        }
        const QString withwindows = dir.filePath(QStringLiteral("windows.gravproj"));
        const QString without = dir.filePath(QStringLiteral("plain.gravproj"));
        {
            MainWindow mw;
            mw.resize(1400, 900);
            mw.show();
            QVERIFY(mw.openFromFile(file));
            QVERIFY(!mw.crossSections().empty());
            QApplication::processEvents();
            QVERIFY(mw.project()->save(withwindows));
        }
        {
            Project project;
            QVERIFY(project.open(file));
            QVERIFY(project.save(without));
        }
        const QByteArray a = testsupport::readAll(withwindows);
        const QByteArray b = testsupport::readAll(without);
        QVERIFY(!a.isEmpty());
        QCOMPARE(a, b);
        // The automatic axis follows the data (about 1 to 2.7 mGal), not the 0 to 1 m/s^2 the
        // example was written with.
        QVERIFY(!a.contains("true\t0\t1\t0\t0.001"));
    }
};

QTEST_MAIN(TestSectionSave)
#include "tst_sectionsave.moc"
