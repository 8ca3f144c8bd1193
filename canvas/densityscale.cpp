/*
 * Turns a density into a colour by way of a position from -1 to 1, a level and a table of ready
 * colours, and supplies the range, ticks, texts and place of the legend that explains them.
 * scaleOf gathers the densities and halfRange rounds their spread. The resulting Scale then finds
 * its colours through levelOf and levelColour, whose table is filled from colourAt. Positions that
 * are not a number fall to the centre.
 */
#include "canvas/densityscale.h"
#include "model/fittedquantity.h"
#include "model/massitem.h"
#include "model/units.h"
#include <algorithm>
#include <cmath>

namespace densityscale {

namespace {

    struct Lab
    {
        // Lightness, then the green to red and the blue to yellow axes.
        double l, a, b;
    };

    // The centre and the two ends of the scale, in CIELAB (D65).
    constexpr Lab centrecolour { 93, 0, 0 };
    constexpr Lab lowcolour { 45, 15, -55 };
    constexpr Lab highcolour { 45, 55, 40 };

    double toSrgb(double linear)
    {
        const double c
            = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        // Some CIELAB colours lie outside what sRGB can show, so each channel is held to the range
        // fromRgbF accepts.
        return std::clamp(c, 0.0, 1.0);
    }

    QColor fromLab(const Lab& c)
    {
        const double fy = (c.l + 16) / 116;
        const double fx = fy + c.a / 500;
        const double fz = fy - c.b / 200;
        constexpr double d = 6.0 / 29;
        // Inverse of CIELAB's cube root with its linear part near black; both branches give d
        // cubed at t = d, so there is no jump.
        auto finv = [d](double t) { return t > d ? t * t * t : 3 * d * d * (t - 4.0 / 29); };
        const double x = 0.95047 * finv(fx), y = finv(fy), z = 1.08883 * finv(fz);
        const double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
        const double g = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
        const double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
        return QColor::fromRgbF(toSrgb(r), toSrgb(g), toSrgb(b));
    }

}

QColor colourAt(double t)
{
    // Only NaN differs from itself, and clamp would let it through.
    if (!(t == t))
        t = 0;
    t = std::clamp(t, -1.0, 1.0);
    const Lab& end = t < 0 ? lowcolour : highcolour;
    const double s = std::fabs(t);
    // At t = -0.5 this mixes L 69, a 7.5, b -27.5, half-way from the centre to the blue end.
    return fromLab({ centrecolour.l + (end.l - centrecolour.l) * s,
        centrecolour.a + (end.a - centrecolour.a) * s,
        centrecolour.b + (end.b - centrecolour.b) * s });
}

int levelOf(double t)
{
    if (!(t == t))
        return levels / 2;
    t = std::clamp(t, -1.0, 1.0);
    // With 1023 levels, t = 0 gives exactly 511, the same level NaN gets above; an even count
    // would have no middle level.
    return int(std::lround((t + 1) / 2 * (levels - 1)));
}

const QColor& levelColour(int level)
{
    // Built once, on the first call, and not changed afterwards, so the references handed out stay
    // valid. The formula inverts levelOf: level 511 is position 0.
    static const std::vector<QColor> table = [] {
        std::vector<QColor> t;
        t.reserve(levels);
        for (int k = 0; k < levels; ++k)
            t.push_back(colourAt(2.0 * k / (levels - 1) - 1));
        return t;
    }();
    return table[size_t(std::clamp(level, 0, levels - 1))];
}

double halfRange(const std::vector<double>& densities, double centre)
{
    double largest = 0;
    for (double d : densities) {
        const double off = std::fabs(d - centre);
        if (std::isfinite(off))
            largest = std::max(largest, off);
    }
    // No densities, or all at the centre: the half-width must stay above zero because
    // Scale::position divides by it.
    if (!(largest > 0))
        return Units::displayToSiDensity(1);
    // The display units differ by a power of ten, so a round value in SI is round in either.
    const double power = std::pow(10.0, std::floor(std::log10(largest)));
    // For a largest distance of 270 the power is 100; 100, 200 and 250 fall short, so 500 is
    // returned.
    for (double step : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        // A hair of tolerance: 300 must stay 300 although 3 * 100 may come out above it.
        if (step * power >= largest * (1 - 1e-12))
            return step * power;
    }
    return 10 * power;
}

bool hasDensity(const MassItem* item)
{
    return item && item->getFittedQuantity() == FittedQuantity::Density;
}

Scale scaleOf(const std::vector<MassItem*>& items, double centre)
{
    std::vector<double> densities;
    for (const MassItem* item : items) {
        // hasDensity comes first because it also rejects null items, which isVisible could not be
        // called on.
        if (hasDensity(item) && item->isVisible())
            densities.push_back(item->getDensity());
    }
    return { centre, halfRange(densities, centre) };
}

std::vector<double> ticks(const Scale& scale)
{
    const double c = scale.centre, h = scale.half;
    return { c + h, c + h / 2, c, c - h / 2, c - h };
}

QString densityText(double si)
{
    const double shown = Units::siToDisplayDensity(si);
    // Without a minus on zero.
    return QString::number(shown == 0 ? 0.0 : shown, 'g', 6);
}

QString bodyDensityText(const MassItem* item)
{
    // Goes by the fitted quantity, so a body without a density gets its own value and suffix.
    // Unlike hasDensity, this needs a non-null item.
    const FittedQuantity q = item->getFittedQuantity();
    const double shown = fittedQuantityToDisplay(q, item->getFittedValue());
    return QString::number(shown == 0 ? 0.0 : shown, 'g', 6) + QLatin1Char(' ')
        + fittedQuantitySuffix(q);
}

QRectF legendPlace(
    const QRectF& plot, QSizeF size, const std::vector<QRectF>& bodies, double margin)
{
    // The range for the legend's top left corner: a plot from 0 to 100 with margin 6 and a legend
    // 60 wide gives l = 6 and r = 34.
    const double l = plot.left() + margin;
    const double r = plot.right() - margin - size.width();
    const double t = plot.top() + margin;
    const double b = plot.bottom() - margin - size.height();
    // A plot too small for it shows none rather than a legend cut off at its edge.
    if (r < l || b < t)
        return QRectF();
    const QRectF corners[] = { QRectF(QPointF(r, t), size), QRectF(QPointF(l, t), size),
        QRectF(QPointF(r, b), size), QRectF(QPointF(l, b), size) };
    QRectF best = corners[0];
    // Negative means no corner has been measured yet, so the first is taken whatever it covers.
    double least = -1;
    for (const QRectF& corner : corners) {
        double covered = 0;
        for (const QRectF& body : bodies) {
            const QRectF overlap = corner.intersected(body.normalized());
            // Bodies that overlap each other count once each here, so a crowded corner weighs more
            // than its covered area.
            covered += overlap.width() * overlap.height();
        }
        // Strictly less, so a tie keeps the earlier, preferred corner.
        if (least < 0 || covered < least) {
            least = covered;
            best = corner;
        }
        if (least == 0)
            break;
    }
    return best;
}

}
