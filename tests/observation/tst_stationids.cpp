#include "observation/stationids.h"
#include <QtTest>

// Station ids as surveys name them, kept in point order, across the blocks the store keeps its
// starts in.
class TestStationIds : public QObject
{
    Q_OBJECT

private slots:
    void idsInOrder()
    {
        QStringList ids;
        for (int i = 0; i < 100; ++i)
            ids << QStringLiteral("GR-%1").arg(1000 + i);
        // An empty cell, a long id, a blank inside, characters outside ASCII.
        ids[31] = QString();
        ids[32] = QString(5000, QLatin1Char('s'));
        ids[64] = QStringLiteral("Stn 7 \"north\"");
        ids[65] = QString::fromUtf8("Mäntyharju-Ø");
        StationIds store;
        QVERIFY(store.isEmpty());
        for (const QString& id : ids)
            store.append(id);
        QCOMPARE(store.size(), size_t(ids.size()));
        QStringList back;
        for (size_t i = 0; i < store.size(); ++i)
            back << store.at(i);
        QCOMPARE(back, ids);
        QCOMPARE(store.at(100), QString());

        StationIds joined;
        joined.append(QStringLiteral("first"));
        joined.append(store);
        QCOMPARE(joined.size(), size_t(101));
        QCOMPARE(joined.at(0), QStringLiteral("first"));
        QCOMPARE(joined.at(33), ids[32]);
        QCOMPARE(joined.at(100), ids[99]);
        joined.clear();
        QVERIFY(joined.isEmpty());
        QCOMPARE(joined.at(0), QString());
    }
};

QTEST_GUILESS_MAIN(TestStationIds)
#include "tst_stationids.moc"
