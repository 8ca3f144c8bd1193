#include "app/observationsettable.h"
#include "model/sphereitem.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// The cells of a data table over a survey in UTM metres, as a contractor delivers it: every
// coordinate and value reads whole, with each digit it was written with.
class TestObservationCells : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    static QString cell(QTableWidget* t, int row, const QString& header)
    {
        for (int c = 0; c < t->columnCount(); ++c)
            if (t->horizontalHeaderItem(c)->text() == header)
                return t->item(row, c)->text();
        return QStringLiteral("no column %1").arg(header);
    }

private slots:
    void cleanup() { testsupport::setDisplayUnits(1, 0, 1, 0); }

    void utmCellsReadWhole_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("header");
        QTest::newRow("metres") << 0 << "(500050.25, 7122500, 312.61)"
                                << "Location (m)";
        // 500050.25 / 0.3048 = 1640584.8097112861 ft, to the 15 digits a double holds.
        QTest::newRow("feet") << 1 << "(1640584.80971129, 23367782.152231, 1025.62335958005)"
                              << "Location (ft)";
    }
    void utmCellsReadWhole()
    {
        QFETCH(int, distance);
        QFETCH(QString, location);
        QFETCH(QString, header);
        testsupport::setDisplayUnits(1, distance, 1, 0);
        const QString file = testsupport::writeObservationFile(dir.path(),
            QStringLiteral("utm.txt"), QStringLiteral("Line 7122500N"),
            { QStringLiteral("500050.25\t7122500\t312.61\t2.4402"),
                QStringLiteral("500100\t7122500\t312.71\t-999999") });
        Project project;
        project.addObservationSet(new ObservationSet(file, Units::MGAL, Units::METER, &project));
        ObservationSetTable table(&project, project.observationSets().front());
        QAbstractItemModelTester tester(table.tableWidget()->model());
        QTableWidget* t = table.tableWidget();
        QCOMPARE(cell(t, 0, header), location);
        // Held in m/s^2, shown in mGal as the file wrote it.
        QCOMPARE(cell(t, 0, QStringLiteral("Measured (mGal)")), QStringLiteral("2.4402"));
        QCOMPARE(cell(t, 1, QStringLiteral("Measured (mGal)")), QString());
    }

    // A modelled value and a residual are sums of effects: six significant digits, in fixed
    // notation, however small.
    void computedCellsShowSixDigits()
    {
        const QString file = testsupport::writeObservationFile(dir.path(),
            QStringLiteral("far.txt"), QStringLiteral("Line 7122500N"),
            { QStringLiteral("500000\t7122500\t312.4\t0.0148") });
        Project project;
        project.addObservationSet(new ObservationSet(file, Units::MGAL, Units::METER, &project));
        // 1e9 kg 10 km below: G m / r^2 = 6.67408e-11 * 1e9 / 1e8 m/s^2 = 0.0000667408 mGal.
        auto* sphere = new SphereItem(&project);
        sphere->setCenter(Point(500000, 7122500, 312.4 - 10000));
        sphere->setRadius(100);
        sphere->setDensity(1e9 / (4.0 / 3.0 * M_PI * 1e6));
        project.addMassItem(sphere);
        project.setOffsetType(Project::MANUAL);
        ObservationSetTable table(&project, project.observationSets().front());
        QTableWidget* t = table.tableWidget();
        QCOMPARE(cell(t, 0, QStringLiteral("Modelled (mGal)")), QStringLiteral("0.0000667408"));
        // 0.0148 - 0.0000667408 = 0.0147332592.
        QCOMPARE(cell(t, 0, QStringLiteral("Residual (mGal)")), QStringLiteral("0.0147333"));
        QVERIFY(!cell(t, 0, QStringLiteral("Modelled (mGal)")).contains(QLatin1Char('e')));
    }
};

QTEST_MAIN(TestObservationCells)
#include "tst_observationcells.moc"
