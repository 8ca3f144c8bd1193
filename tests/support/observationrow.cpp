/*
 * Turns rows of numbers into an observation file and loads such a file as a set, so a test can
 * state its measurements in code.
 */
#include "tests/support/observationrow.h"
#include "observation/observationset.h"
#include "tests/support/fixtures.h"
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

QString writeObservationRows(
    const QTemporaryDir& dir, const QString& name, const std::vector<ObservationRow>& rows)
{
    QStringList lines;
    // 17 significant digits bring back the same double: 0.1 is written as 0.10000000000000001.
    for (const ObservationRow& r : rows)
        lines << QString::number(r.x, 'g', 17) + "\t" + QString::number(r.y, 'g', 17) + "\t"
                + QString::number(r.z, 'g', 17) + "\t" + QString::number(r.g, 'g', 17);
    return writeObservationFile(dir.path(), name + QStringLiteral(".txt"), name, lines);
}

ObservationSet* loadSet(ModelDocument* document, const QString& file)
{
    return new ObservationSet(file, Units::MGAL, Units::METER, document);
}

}
