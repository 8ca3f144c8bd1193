/*
 * Builds the one-line description of a body's magnetisation.
 */
#include "model/magnetizationtext.h"
#include "model/units.h"

QString magnetizationText(const Magnetization& m)
{
    if (m.isNone())
        return QString();
    // A negative zero equals 0 and is replaced, so it prints as "0", not "-0".
    const auto number = [](double v) { return QString::number(v == 0 ? 0.0 : v, 'g', 6); };
    QString text = QStringLiteral("Susceptibility %1 %2")
                       .arg(number(Units::siToDisplaySusceptibility(m.susceptibility)),
                           Units::susceptibilitySuffix());
    // A body with remanence alone still starts with a susceptibility of 0.
    if (m.hasRemanence())
        text += QStringLiteral(", remanence %1 A/m at I %2°, D %3°")
                    .arg(number(m.remanence), number(m.remanentinclination),
                        number(m.remanentdeclination));
    return text;
}
