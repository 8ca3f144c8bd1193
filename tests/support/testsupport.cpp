/*
 * Holds the tolerance check and the failure text behind the compare macros.
 */
#include "tests/support/testsupport.h"

namespace testsupport {

bool close(double actual, double expected, double rel, double abs)
{
    if (!std::isfinite(actual) || !std::isfinite(expected))
        return false;
    const double diff = std::fabs(actual - expected);
    // The relative bound scales with expected: 1e-6 of 1000 allows 0.001, of 0 nothing.
    return diff <= abs || diff <= rel * std::fabs(expected);
}

QString describe(double actual, double expected)
{
    return QStringLiteral("actual %1, expected %2")
        .arg(actual, 0, 'g', 17)
        .arg(expected, 0, 'g', 17);
}

}
