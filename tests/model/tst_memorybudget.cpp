#include "model/memorybudget.h"
#include <QTest>

// The memory a reading may take: an estimate from the file's size against what is available, or
// against a limit set in its place.
class TestMemoryBudget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { MemoryBudget::setLimit(0); }

    void check_data()
    {
        QTest::addColumn<qint64>("filebytes");
        QTest::addColumn<qint64>("perline");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("refused");
        // 16 bytes of file a line: 1600 bytes are 101 lines (one more for a last line without
        // its break).
        QTest::newRow("fits") << qint64(1600) << qint64(40) << qint64(4040) << false;
        QTest::newRow("one byte short") << qint64(1600) << qint64(40) << qint64(4039) << true;
        QTest::newRow("empty file") << qint64(0) << qint64(40) << qint64(40) << false;
        QTest::newRow("7.3 GB of survey against 16 GB")
            << qint64(7300) * 1000 * 1000 << qint64(56) << qint64(16) * 1024 * 1024 * 1024 << true;
    }

    void check()
    {
        QFETCH(qint64, filebytes);
        QFETCH(qint64, perline);
        QFETCH(qint64, limit);
        QFETCH(bool, refused);
        MemoryBudget::setLimit(limit);
        QCOMPARE(MemoryBudget::available(), limit);
        const ReadResult r = MemoryBudget::check(MemoryBudget::estimate(filebytes, perline));
        QCOMPARE(r.refused, refused);
        QVERIFY(!r.notreadable);
        QCOMPARE(r.reason.contains(QLatin1String("MB of memory")), refused);
    }

    // Without a limit, the system's figure: something, on a system that says.
    void systemFigure()
    {
        MemoryBudget::setLimit(0);
        QVERIFY(MemoryBudget::available() > 0);
        QVERIFY(!MemoryBudget::check(1024).refused);
    }
};

QTEST_GUILESS_MAIN(TestMemoryBudget)
#include "tst_memorybudget.moc"
