#include "app/observationsettable.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/project.h"
#include "tests/support/fixtures.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_MAIN(TestObservationCells)
#include "tst_observationcells.moc"
