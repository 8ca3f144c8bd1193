/*
 * Makes observation files for tests and loads them as sets. measuredRows computes the values from
 * the bodies, writeObservationRows turns the rows into text, and loadSet reads a file back.
 * loadSet does not add the set to a project; that is left to its caller.
 */
#include "tests/support/observationrow.h"
#include "model/massitem.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

std::vector<ObservationRow> measuredRows(
    const std::vector<MassItem*>& bodies, const std::vector<Point>& stations, double offset)
{
    std::vector<ObservationRow> rows;
    for (const Point& p : stations) {
        double g = 0;
        for (MassItem* body : bodies)
            g += body->getGravityEffect(p);
        // The offset counts once per station, not once per body. The factor 1e5 turns m/s^2 into
        // mGal: effects of 2e-5 in sum and an offset of 1e-5 give 3 mGal.
        rows.push_back({ p.x, p.y, p.z, (g + offset) * 1e5 });
    }
    return rows;
}

QString writeObservationRows(
    const QTemporaryDir& dir, const QString& name, const std::vector<ObservationRow>& rows)
{
    QStringList lines;
    for (const ObservationRow& r : rows)
        lines << QString::number(r.x, 'g', 17) + "\t" + QString::number(r.y, 'g', 17) + "\t"
                + QString::number(r.z, 'g', 17) + "\t" + QString::number(r.g, 'g', 17);
    return writeObservationFile(dir.path(), name + QStringLiteral(".txt"), name, lines);
}

QString twoStationFile(const QTemporaryDir& dir)
{
    return writeObservationFile(dir.path(), QStringLiteral("two.txt"), QStringLiteral("Two"),
        { QStringLiteral("0\t0\t0\t1"), QStringLiteral("10\t0\t0\t2") });
}

QString oneStationFile(const QTemporaryDir& dir, const QString& name)
{
    return writeObservationFile(
        dir.path(), name + QStringLiteral(".txt"), name, { QStringLiteral("5\t5\t0\t6") });
}

ObservationSet* loadSet(ModelDocument* document, const QString& file)
{
    return new ObservationSet(file, Units::MGAL, Units::METER, document);
}

}
