#include "crosssection/profilegraph.h"
#include "canvas/axislabels.h"
#include "crosssection/axisticks.h"
#include "crosssection/markgaps.h"
#include "crosssection/panemargins.h"
#include "crosssection/scenegeometry.h"
#include "crosssection/seriesstyle.h"
#include "model/polylinereduction.h"
#include "model/runreducer.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/profilerange.h"
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using profilerange::usableRange;
using profilerange::xhalfwidth;
using profilerange::yhalfwidth;

QFont pixelFont(const QFont& base)
{
    return ProfileGraph::labelFont(base);
}

const QColor measuredColor(Qt::darkGray);
const QColor measuredMarkColor(Qt::black);
const QColor modelledColor(Qt::blue);
const QColor previewColor(150, 150, 255);
const QColor regionalColor(200, 100, 0);

QPen seriesPen(const QColor& color)
{
    return QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Dashed, two pixels wide: the regional is a background, not a series of stations.
QPen regionalPen()
{
    QPen pen(regionalColor, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::BevelJoin);
    pen.setDashPattern({ 3, 2 });
    return pen;
}

// The x spacing for a plot of frame f: labels, as wide as the widest of them plus a gap, stand
// apart. The labels' width depends on the spacing, so it is measured once more for the spacing
// a first guess gives. 0 when the plot has no width.
double chooseXStep(const ProfileGraph::Frame& f, const QFontMetrics& fm)
{
    const double lo = Units::siToDisplayDistance(f.xmin);
    const double hi = Units::siToDisplayDistance(f.xmax);
    const double pixels = f.width - panemargins::left - panemargins::right;
    const int gap = 8;
    double label = fm.horizontalAdvance(QStringLiteral("00000")) + gap;
    double step = 0;
    for (int pass = 0; pass < 2; ++pass) {
        step = axisticks::chooseStep(lo, hi, pixels, label);
        double widest = 0;
        for (double v : axisticks::multiples(lo, hi, step))
            widest = std::max(widest, double(fm.horizontalAdvance(axislabels::text(v, step))));
        if (widest + gap <= label)
            break;
        label = widest + gap;
    }
    return step;
}

// extent * offset / range, the order the pixels are laid out by; near the top of double's range
// the product overflows where the quotient first would not.
double scaled(double extent, double offset, double range)
{
    const double v = extent * offset / range;
    return std::isfinite(v) ? v : extent * (offset / range);
}

// Pixels of (x position, value) for every index whose value is not the no-data value.
QList<QPointF> plottedPoints(
    const ProfileGraph::Frame& f, const std::vector<double>& x, const std::vector<double>& values)
{
    QList<QPointF> points;
    size_t n = std::min(x.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        if (values[i] != ObservationSet::nodata)
            points.append(ProfileGraph::mapToPixel(f, x[i], values[i]));
    }
    return points;
}

// The nearest plotted measured and modelled points to p, as closestEmpiricalPoint and
// closestModeledPoint find them for the graph's own lists.
double nearestMeasured(const ProfileGraph::Frame& f, const std::vector<double>& x,
    const std::vector<double>& measured, const ObservationSet* set, QPoint p, int& index)
{
    if (!set)
        return 10000000;
    QList<QPointF> plotted = plottedPoints(f, x, measured);
    const std::vector<double>& values = set->empGravityList();
    double best = 100000000;
    index = 0;
    int j = 0;
    for (size_t i = 0; i < values.size() && j < plotted.size(); ++i) {
        if (values[i] == ObservationSet::nodata)
            continue;
        double d = QLineF(QPointF(p), plotted[j]).length();
        ++j;
        if (d < best) {
            best = d;
            index = int(i);
        }
    }
    return best;
}

double nearestModelled(const ProfileGraph::Frame& f, const std::vector<double>& x,
    const std::vector<double>& modelled, QPoint p, int& index)
{
    QList<QPointF> plotted = plottedPoints(f, x, modelled);
    double best = 100000000;
    index = 0;
    for (int j = 0; j < plotted.size(); ++j) {
        double d = QLineF(QPointF(p), plotted[j]).length();
        if (d < best) {
            best = d;
            index = j;
        }
    }
    return best;
}

}

ProfileGraph::ProfileGraph(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
}

ProfileGraph::~ProfileGraph() = default;

void ProfileGraph::setEmpiricalPoints(const std::vector<double>& values)
{
    empiricalvalues.assign(values.begin(), values.end());
    ++measuredversion;
    misfit = misfitOf(empiricalvalues, modeledvalues, uncertainties);
    refreshInfoBox();
}

void ProfileGraph::setUncertainties(const std::vector<double>& sigmas)
{
    uncertainties.assign(sigmas.begin(), sigmas.end());
    misfit = misfitOf(empiricalvalues, modeledvalues, uncertainties);
    update();
}

void ProfileGraph::setModeledPoints(const std::vector<double>& x, const std::vector<double>& values)
{
    xpositions.assign(x.begin(), x.end());
    ++measuredversion;
    modeledvalues.assign(values.begin(), values.end());
    misfit = misfitOf(empiricalvalues, modeledvalues, uncertainties);
    refreshInfoBox();
}

void ProfileGraph::setRegionalPoints(const std::vector<double>& values)
{
    regionalvalues.assign(values.begin(), values.end());
    update();
}

void ProfileGraph::setMisfit(const Misfit& m)
{
    misfit = m;
    update();
}

void ProfileGraph::setPreview(bool on)
{
    if (on != preview) {
        preview = on;
        update();
    }
}

void ProfileGraph::setXMinMax(double min, double max)
{
    xmin = min;
    xmax = max;
    std::pair<double, double> r = usableRange(xmin, xmax, xhalfwidth);
    xtickinterval = xTickIntervalFor(r.first, r.second);
    refreshInfoBox();
}

void ProfileGraph::setYMinMax(double min, double max)
{
    ymin = min;
    ymax = max;
    refreshInfoBox();
}

void ProfileGraph::setAutomaticYTicks(bool automatic)
{
    automaticyticks = automatic;
    update();
}

void ProfileGraph::setReducedDrawing(bool reduced)
{
    reduceddrawing = reduced;
    update();
}

QFont ProfileGraph::labelFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(12);
    return f;
}

void ProfileGraph::refreshInfoBox()
{
    if (!infobox.isNull())
        fillInfoBox(lastmouse);
    update();
}

QString ProfileGraph::misfitText(const Misfit& m, bool preview)
{
    if (m.count <= 0)
        return QString();
    const QString rms = QString::number(Units::siToDisplayGrav(m.rms), 'g', 3);
    if (preview)
        return QStringLiteral("RMS \u2248 %1 %2 (preview)").arg(rms, Units::gravSuffix());
    // With uncertainties the RMS is still the plain one; the chi-square says how the residuals
    // stand to the stations' sigmas.
    if (m.weighted > 0)
        return QStringLiteral("RMS %1 %2 (unweighted), chi-square per station %3, n = %4")
            .arg(rms, Units::gravSuffix(), QString::number(m.chiSquare, 'g', 3))
            .arg(m.count);
    return QStringLiteral("RMS %1 %2, n = %3").arg(rms, Units::gravSuffix()).arg(m.count);
}

ProfileGraph::Frame ProfileGraph::makeFrame(
    double xmin, double xmax, double ymin, double ymax, int width, int height)
{
    std::pair<double, double> x = usableRange(xmin, xmax, xhalfwidth);
    std::pair<double, double> y = usableRange(ymin, ymax, yhalfwidth);
    return { x.first, x.second, y.first, y.second, width, height };
}

ProfileGraph::Frame ProfileGraph::frame() const
{
    return frameFor(size());
}

ProfileGraph::Frame ProfileGraph::frameFor(QSize size) const
{
    return makeFrame(xmin, xmax, ymin, ymax, size.width(), size.height());
}

double ProfileGraph::getXTickInterval() const
{
    const double step = chooseXStep(frame(), QFontMetrics(pixelFont(font())));
    const double interval = Units::displayToSiDistance(step);
    // A plot without room for labels keeps the spacing of its range alone.
    return interval > 0 && std::isfinite(interval) ? interval : xtickinterval;
}

double ProfileGraph::drawnYTickInterval(int plotheight) const
{
    if (!automaticyticks)
        return ytickinterval;
    const Frame f = frame();
    const double step = axisticks::chooseStep(
        Units::siToDisplayGrav(f.ymin), Units::siToDisplayGrav(f.ymax), plotheight, labelheight);
    const double interval = Units::displayToSiGrav(step);
    return interval > 0 && std::isfinite(interval) ? interval : ytickinterval;
}

QPointF ProfileGraph::mapToPixel(const Frame& f, double x, double y)
{
    const double w = f.width, h = f.height;
    double col = panemargins::left
        + scaled(w - panemargins::left - panemargins::right, x - f.xmin, f.xmax - f.xmin);
    double row = (h - panemargins::bottom)
        - scaled(h - panemargins::bottom - panemargins::top, y - f.ymin, f.ymax - f.ymin);
    return QPointF(col, row);
}

QPointF ProfileGraph::mapFromPixel(const Frame& f, QPointF p)
{
    const double w = f.width, h = f.height;
    // A widget narrower or lower than its margins has no plot to invert; keep a pixel.
    double pw = std::max(1.0, w - panemargins::left - panemargins::right);
    double ph = std::max(1.0, h - panemargins::bottom - panemargins::top);
    double x = f.xmin + (f.xmax - f.xmin) * (p.x() - panemargins::left) / pw;
    double y = f.ymin + (f.ymax - f.ymin) * (h - p.y() - panemargins::bottom) / ph;
    return QPointF(x, y);
}

QPointF ProfileGraph::getGraphPoint(double x, double y) const
{
    return mapToPixel(frame(), x, y);
}

QPointF ProfileGraph::getRealXYFromGraphPoint(QPoint p) const
{
    return mapFromPixel(frame(), QPointF(p));
}

double ProfileGraph::xTickIntervalFor(double min, double max)
{
    double d = Units::siToDisplayDistance(max) - Units::siToDisplayDistance(min);
    double interval
        = Units::displayToSiDistance(std::pow(10.0, std::ceil(std::log10(0.55 * d)) - 1));
    if (!std::isfinite(interval) || interval <= 0)
        return 0;
    return interval;
}

std::vector<double> ProfileGraph::xTickValues(double min, double max, double interval)
{
    std::vector<double> ticks;
    if (!(interval > 0) || !std::isfinite(interval))
        return ticks;
    double n = (max - min) / interval;
    if (!std::isfinite(n) || n > maxticks)
        return ticks;
    // The quotient of an exact multiple can come out a hair short (0.3 / 0.1); keep that tick.
    for (int k = 0; k <= n + 1e-9; ++k)
        ticks.push_back(min + k * interval);
    return ticks;
}

std::vector<double> ProfileGraph::yTickValues(double min, double max, double tick0, double interval)
{
    std::vector<double> ticks;
    if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(tick0))
        return ticks;
    double n = (max - min) / interval;
    if (!std::isfinite(n) || n > maxticks)
        return ticks;
    double base = min - std::fmod(min - tick0, interval);
    // The walk ends at the first value above the range; the bound only guards against rounding.
    const int last = int(n) + 3;
    for (int k = -1; k <= last; ++k) {
        double v = base + k * interval;
        if (v > max)
            break;
        if (v >= min)
            ticks.push_back(v);
    }
    return ticks;
}

QPoint ProfileGraph::infoBoxCorner(QPoint p, int w, int hb, int width, int height)
{
    int x = p.x() > width - w - 20 ? p.x() - w - 14 : p.x() + 14;
    int y = p.y() > height - hb - 2 ? p.y() - hb : p.y();
    return QPoint(x, y);
}

bool ProfileGraph::dotRect(QPointF pixel, QRect& rect)
{
    // Far outside any widget the square would not show; int() of such a value is undefined.
    if (!scenegeometry::inPixelRange(pixel))
        return false;
    QPoint corner(int(pixel.x() - 1), int(pixel.y() - 1));
    rect = QRect(corner, corner + QPoint(2, 2));
    return true;
}

QList<QPointF> ProfileGraph::getEmpiricalGraphPoints() const
{
    return plottedPoints(frame(), xpositions, empiricalvalues);
}

QList<QPointF> ProfileGraph::getModeledGraphPoints() const
{
    return plottedPoints(frame(), xpositions, modeledvalues);
}

QVector<QLineF> ProfileGraph::linesFromPoints(std::vector<double> x, std::vector<double> y) const
{
    QVector<QLineF> lines;
    Frame f = frame();
    QPointF previous;
    bool haveprevious = false;
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        if (y[i] == ObservationSet::nodata)
            continue;
        QPointF p = mapToPixel(f, x[i], y[i]);
        if (haveprevious)
            lines.append(QLineF(previous, p));
        previous = p;
        haveprevious = true;
    }
    return lines;
}

double ProfileGraph::closestEmpiricalPoint(QPoint p, int& index) const
{
    return nearestMeasured(frame(), xpositions, empiricalvalues, observationset, p, index);
}

double ProfileGraph::closestModeledPoint(QPoint p, int& index) const
{
    return nearestModelled(frame(), xpositions, modeledvalues, p, index);
}

ProfileGraph::InfoContent ProfileGraph::infoContent(const Frame& f, QPoint p,
    const std::vector<double>& x, const std::vector<double>& modelled,
    const std::vector<double>& measured, const ObservationSet* set)
{
    InfoContent info;
    const bool inside = p.x() > panemargins::left && p.x() < f.width - panemargins::right
        && p.y() > panemargins::top - 15 && p.y() < f.height - panemargins::bottom;
    if (!inside)
        return info;
    QPointF real = mapFromPixel(f, QPointF(p));
    info.lines << QStringLiteral("graph x:%1 y:%2")
                      .arg(Units::siToDisplayDistance(real.x()))
                      .arg(Units::siToDisplayGrav(real.y()));
    if (!set)
        return info;
    int ie = 0, im = 0;
    const bool neare = nearestMeasured(f, x, measured, set, p, ie) < nearpoint;
    const bool nearm = nearestModelled(f, x, modelled, p, im) < nearpoint;
    if (!neare && !nearm)
        return info;
    const int dataline = info.lines.size();
    info.lines << QString();
    if (neare) {
        const std::vector<double>& emp = set->empGravityList();
        // With the station's uncertainty where it has one.
        const double sigma = set->uncertainty(ie);
        if (ie < int(emp.size()))
            info.lines << QStringLiteral("  Emp:%1").arg(Units::siToDisplayGrav(emp[ie]))
                    + (sigma > 0 ? QStringLiteral(" \u00b1 %1").arg(Units::siToDisplayGrav(sigma))
                                 : QString());
        if (ie < int(x.size()) && ie < int(measured.size()))
            info.measured = ie;
    }
    if (nearm) {
        if (im < set->getSize())
            info.lines << QStringLiteral("  Mod:%1")
                              .arg(Units::siToDisplayGrav(set->getOffsetGravityEffect(im)));
        if (im < int(x.size()) && im < int(modelled.size()))
            info.modelled = im;
    }
    const int i = nearm ? im : ie;
    const std::vector<Point>& points = set->pointList();
    if (i < int(points.size()))
        info.lines[dataline] = QStringLiteral("Data at (%1, %2, %3): ")
                                   .arg(Units::siToDisplayDistance(points[i].x))
                                   .arg(Units::siToDisplayDistance(points[i].y))
                                   .arg(Units::siToDisplayDistance(points[i].z));
    else
        info.lines.removeAt(dataline);
    // The station as the survey names it, and its line.
    if (i < int(points.size()) && set->hasStationIds()) {
        QStringList names { QStringLiteral("  Station:%1").arg(set->stationId(i).left(100)) };
        if (!set->lineName().isEmpty())
            names << QStringLiteral("  Line:%1").arg(set->lineName().left(100));
        for (int k = 0; k < names.size(); ++k)
            info.lines.insert(dataline + 1 + k, names[k]);
    }
    return info;
}

void ProfileGraph::fillInfoBox(QPoint p)
{
    const int w = width(), h = height();
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Frame f = frame();
    const InfoContent info
        = infoContent(f, p, xpositions, modeledvalues, empiricalvalues, observationset);
    if (!info.lines.isEmpty()) {
        QPainter painter(&image);
        painter.setFont(pixelFont(painter.font()));
        QRect r;
        if (info.measured >= 0
            && dotRect(mapToPixel(f, xpositions[info.measured], empiricalvalues[info.measured]), r))
            painter.fillRect(r, Qt::red);
        if (info.modelled >= 0
            && dotRect(mapToPixel(f, xpositions[info.modelled], modeledvalues[info.modelled]), r))
            painter.fillRect(r, Qt::red);

        QFontMetrics fm(painter.font());
        const int lh = fm.height();
        const int hb = info.lines.size() * (lh + 1);
        int bw = 0;
        for (const QString& line : info.lines)
            bw = std::max(bw, fm.horizontalAdvance(line)) + 1;
        QPoint corner = infoBoxCorner(p, bw, hb, w, h);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(253, 255, 211));
        painter.drawRect(QRect(corner.x() - 1, corner.y(), bw + 1, hb));
        for (int i = 0; i < info.lines.size(); ++i)
            painter.drawText(QRect(corner.x(), corner.y() + i * (lh + 1), bw + 1, lh + 1),
                Qt::AlignLeft, info.lines[i]);
    }
    infobox = image;
    update();
}

void ProfileGraph::mouseMoveEvent(QMouseEvent* event)
{
    lastmouse = event->localPos().toPoint();
    fillInfoBox(lastmouse);
    update();
}

void ProfileGraph::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    infobox = QImage();
    update();
}

ProfileGraph::SeriesPixels ProfileGraph::seriesPixels(const Frame& f,
    const std::vector<double>& columns, const std::vector<double>& values, bool reduce) const
{
    // Pixels as mapToPixel computes them, so that a drawn point is where the info box marks it;
    // mapped, reduced and spaced in one pass, without storing a long series' every pixel.
    const double h = f.height;
    const double rowextent = h - panemargins::bottom - panemargins::top;
    const size_t n = std::min(columns.size(), values.size());
    SeriesPixels out;
    if (!reduce)
        out.line.reserve(int(n));
    polylinereduction::RunReducer reducer(out.line);
    seriesstyle::MarkGaps gaps;
    for (size_t i = 0; i < n; ++i) {
        if (values[i] == ObservationSet::nodata)
            continue;
        // Through pixel centres, so that the reduced line draws exactly the same pixels.
        const QPointF p = polylinereduction::pixelCentre(QPointF(columns[i],
            (h - panemargins::bottom) - scaled(rowextent, values[i] - f.ymin, f.ymax - f.ymin)));
        gaps.add(p);
        if (reduce)
            reducer.add(p);
        else
            out.line.append(p);
    }
    reducer.finish();
    out.marks = gaps.showMarks();
    return out;
}

void ProfileGraph::drawSeries(QPainter& painter, const Frame& f, const std::vector<double>& values,
    const SeriesPixels& pixels, const QPen& pen, const QColor& dotcolor, bool skipnodata) const
{
    const size_t n = std::min(xpositions.size(), values.size());
    const bool reduce = reduceddrawing && polylinereduction::worthReducing(n, f.width);
    if (pen.style() != Qt::NoPen) {
        QVector<QPointF> drawn = pixels.line;
        painter.setPen(pen);
        bool inrange = true;
        for (const QPointF& p : drawn)
            inrange = inrange && std::isfinite(p.x()) && std::isfinite(p.y())
                && scenegeometry::inPixelRange(p);
        // Joined as one line, through pixel centres the reduced line draws the very pixels of
        // the whole one (caps at every segment's ends would not).
        if (inrange && drawn.size() > 1) {
            painter.drawPolyline(drawn.constData(), drawn.size());
            drawn.clear();
        }
        for (int k = 1; k < drawn.size(); ++k) {
            // A value that is not a number keeps its place in the series but cannot be drawn;
            // one far off the plot is drawn up to the pixel limit.
            QLineF segment(drawn[k - 1], drawn[k]);
            if (scenegeometry::clipLine(segment))
                painter.drawLine(segment);
        }
    }
    // Points packed closer than a mark would hide the curves under a band of marks.
    if (!dotcolor.isValid() || !pixels.marks)
        return;
    // Every point gets its dot, the modelled ones even where they carry the no-data value.
    polylinereduction::DotSieve sieve(f.width, f.height);
    QRect r;
    for (size_t i = 0; i < n; ++i) {
        if (skipnodata && values[i] == ObservationSet::nodata)
            continue;
        if (dotRect(mapToPixel(f, xpositions[i], values[i]), r)
            && (!reduce || sieve.take(r.topLeft())))
            painter.fillRect(r, dotcolor);
    }
}

QVector<QLineF> ProfileGraph::errorBars(const Frame& f, const std::vector<double>& columns,
    const std::vector<double>& values, const std::vector<double>& sigmas)
{
    QVector<QLineF> bars;
    const double h = f.height;
    const double rowextent = h - panemargins::bottom - panemargins::top;
    const double range = f.ymax - f.ymin;
    const size_t n = std::min({ columns.size(), values.size(), sigmas.size() });
    // Rows per m/s^2 once, rather than a division at each end of every bar: a bar's ends are
    // pixels, which the last bits of the scale do not move. Where the product would overflow
    // (near the top of double's range) the division stays.
    const double perunit = rowextent / range;
    const bool multiply = std::isfinite(perunit) && perunit > 0;
    const auto rows
        = [&](double v) { return multiply ? v * perunit : scaled(rowextent, v, range); };
    const auto row = [&](double v) {
        return std::clamp((h - panemargins::bottom) - rows(v - f.ymin), -1.0, h + 1);
    };
    double column = 0, top = 0, bottom = 0;
    bool open = false;
    for (size_t i = 0; i < n; ++i) {
        const double sigma = sigmas[i];
        // A bar of 2 sigma shorter than a pixel would only thicken the point's mark.
        if (!(sigma > 0) || values[i] == ObservationSet::nodata || !std::isfinite(values[i])
            || !(rows(2 * sigma) > 1) || !std::isfinite(columns[i]))
            continue;
        // On the pixel column's centre, as the points are drawn.
        const double c = std::floor(columns[i]) + 0.5;
        const double t = row(values[i] + sigma), b = row(values[i] - sigma);
        // Stations along a long line crowd into one column: their overlapping bars are one.
        if (open && c == column && t <= bottom && b >= top) {
            top = std::min(top, t);
            bottom = std::max(bottom, b);
            continue;
        }
        if (open)
            bars.append(QLineF(column, top, column, bottom));
        column = c;
        top = t;
        bottom = b;
        open = true;
    }
    if (open)
        bars.append(QLineF(column, top, column, bottom));
    return bars;
}

double ProfileGraph::drawnYTick0() const
{
    return automaticyticks ? 0 : ytick0;
}

std::vector<axislabels::Label> ProfileGraph::axisLabels(QSize size) const
{
    return axisLabels(frameFor(size), QFontMetrics(pixelFont(font())));
}

std::vector<axislabels::Label> ProfileGraph::axisLabels(
    const Frame& f, const QFontMetrics& fm) const
{
    std::vector<axislabels::Label> labels;
    const int h = f.height;
    const double bottomrow = h - panemargins::bottom;
    const int plotheight = h - panemargins::bottom - panemargins::top;

    // Titles: gravity up the left margin (turned, so its box is as wide as the font is high),
    // distance left of the distance labels.
    const QString ytitle = QStringLiteral("Gravity (%1)").arg(Units::gravSuffix());
    const int tw = fm.horizontalAdvance(ytitle);
    // Beside the plot's middle, moved as little as keeps it within a short pane.
    const double ytop = std::max(
        0.0, std::min(panemargins::top + (plotheight - tw) / 2.0, bottomrow - double(tw)));
    labels.push_back({ QRectF(14 - fm.ascent(), ytop, fm.height(), tw), ytitle });
    const QString xtitle = QStringLiteral("Distance (%1)").arg(Units::distanceSuffix());
    const int xw = fm.horizontalAdvance(xtitle);
    const QRectF xtitlerect(panemargins::left - 8 - xw, h - 17, xw, fm.height());
    labels.push_back({ xtitlerect, xtitle });

    // Distance labels under their ticks, kept clear of the title and within the pane.
    const double step = chooseXStep(f, fm);
    const std::vector<double> xticks = axisticks::multiples(
        Units::siToDisplayDistance(f.xmin), Units::siToDisplayDistance(f.xmax), step);
    std::vector<double> centres, widths;
    QStringList texts;
    for (double d : xticks) {
        const double v = Units::displayToSiDistance(d);
        texts << axislabels::text(d, step);
        centres.push_back(scenegeometry::clampPixel(mapToPixel(f, v, f.ymin).x()) + 1);
        widths.push_back(fm.horizontalAdvance(texts.back()));
    }
    const std::vector<double> xstarts
        = axislabels::along(centres, widths, xtitlerect.right() + 3, f.width - 1, 4);
    for (size_t i = 0; i < xstarts.size(); ++i)
        if (std::isfinite(xstarts[i]))
            labels.push_back(
                { QRectF(std::floor(xstarts[i]), bottomrow + 3, widths[i], 12), texts[int(i)] });

    // Gravity labels right of the title, against the axis, as many as fit their height.
    const double tick0 = drawnYTick0();
    const double interval = drawnYTickInterval(plotheight);
    const std::vector<double> yticks = yTickValues(f.ymin, f.ymax, tick0, interval);
    const double spacing = interval * plotheight / (f.ymax - f.ymin);
    const int stride = axisticks::labelStride(spacing, labelheight);
    const double showntick0 = Units::siToDisplayGrav(tick0);
    const double shownstep = Units::siToDisplayGrav(interval);
    const double textstep = axislabels::decimals(showntick0) > axislabels::decimals(shownstep)
        ? showntick0
        : shownstep;
    centres.clear();
    widths.clear();
    texts.clear();
    for (double v : yticks) {
        // Of ticks too close for a label each, those a whole number of strides from the origin
        // keep theirs.
        const double m = std::round((v - tick0) / interval);
        if (std::fmod(std::abs(m), double(stride)) != 0)
            continue;
        texts << axislabels::text(Units::siToDisplayGrav(v), textstep);
        centres.push_back(yTickRow(f, v) - 1);
        widths.push_back(12);
    }
    // Off the distance labels below the axis.
    const std::vector<double> ystarts = axislabels::along(centres, widths, 0, bottomrow + 2, 0);
    for (size_t i = 0; i < ystarts.size(); ++i) {
        if (!std::isfinite(ystarts[i]))
            continue;
        const int lw = fm.horizontalAdvance(texts[int(i)]);
        labels.push_back(
            { QRectF(panemargins::left - 3 - lw, std::floor(ystarts[i]), lw, 12), texts[int(i)] });
    }
    return labels;
}

double ProfileGraph::yTickRow(const Frame& f, double v)
{
    // On a pixel's centre, so that the tick falls on the same row however the painter is
    // translated (a picture puts the plot below its title).
    return std::floor(scenegeometry::clampPixel(mapToPixel(f, f.xmin, v).y())) + 0.5;
}

void ProfileGraph::drawAxes(QPainter& painter, const Frame& f) const
{
    const int w = f.width, h = f.height;
    QPen axespen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen tickpen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(axespen);
    painter.drawLine(QPointF(panemargins::left, panemargins::top),
        QPointF(panemargins::left, h - panemargins::bottom));
    painter.drawLine(QPointF(panemargins::left, h - panemargins::bottom),
        QPointF(w - panemargins::right, h - panemargins::bottom));
    painter.drawLine(QPointF(w - panemargins::right, h - panemargins::bottom),
        QPointF(w - panemargins::right, panemargins::top));

    painter.setPen(tickpen);
    const QFontMetrics fm(painter.font());
    const double bottomrow = h - panemargins::bottom;
    for (double d : axisticks::multiples(Units::siToDisplayDistance(f.xmin),
             Units::siToDisplayDistance(f.xmax), chooseXStep(f, fm))) {
        const double v = Units::displayToSiDistance(d);
        const double c = scenegeometry::clampPixel(mapToPixel(f, v, f.ymin).x());
        painter.drawLine(QPointF(c, bottomrow), QPointF(c, bottomrow - 4));
    }
    const int plotheight = h - panemargins::bottom - panemargins::top;
    for (double v : yTickValues(f.ymin, f.ymax, drawnYTick0(), drawnYTickInterval(plotheight))) {
        const double row = yTickRow(f, v);
        painter.drawLine(QPointF(panemargins::left, row), QPointF(panemargins::left + 4, row));
    }

    const std::vector<axislabels::Label> labels = axisLabels(f, fm);
    // The first is the gravity title, written up the margin.
    axislabels::drawUpTitle(painter, labels[0]);
    for (size_t i = 1; i < labels.size(); ++i)
        painter.drawText(labels[i].rect, Qt::AlignCenter, labels[i].text);
}

void ProfileGraph::drawLegend(
    QPainter& painter, const Frame& f, bool measuredmarks, bool modelledmarks) const
{
    QFontMetrics fm(painter.font());
    const int row = panemargins::top - 13;
    // The misfit at the plot's left, the legend at its right, both above the plot.
    const QString text = misfitText(misfit, preview);
    painter.setPen(Qt::black);
    if (!text.isEmpty())
        painter.drawText(QPoint(panemargins::left + 6, row + fm.ascent() / 2), text);
    if (xpositions.empty())
        return;
    const QString measured = QStringLiteral("Measured");
    const QString modelled = QStringLiteral("Modelled");
    const QString regional = QStringLiteral("Regional");
    const bool hasregional = !regionalvalues.empty();
    const int sample = 22;
    int x = f.width - panemargins::right - 6;
    // On a narrow plot the legend gives way to the misfit rather than write over it.
    const int legendwidth = fm.horizontalAdvance(measured) + fm.horizontalAdvance(modelled)
        + 2 * (sample + 4) + 12
        + (hasregional ? fm.horizontalAdvance(regional) + sample + 4 + 12 : 0);
    const int textend = text.isEmpty() ? panemargins::left
                                       : panemargins::left + 6 + fm.horizontalAdvance(text) + 12;
    if (x - legendwidth < textend)
        return;
    // The samples look like the curves: a preview's modelled sample is as light as its curve.
    struct Entry
    {
        QString name;
        QColor line;
        QColor mark;
        bool dashed = false;
    };
    const QColor modelledshown = preview ? previewColor : modelledColor;
    std::vector<Entry> entries;
    if (hasregional)
        entries.push_back({ regional, regionalColor, QColor(), true });
    entries.push_back({ modelled, modelledshown, modelledmarks ? modelledshown : QColor() });
    entries.push_back({ measured, measuredColor, measuredmarks ? measuredMarkColor : QColor() });
    for (const Entry& entry : entries) {
        x -= fm.horizontalAdvance(entry.name);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(x, row + fm.ascent() / 2), entry.name);
        x -= sample + 4;
        painter.setPen(entry.dashed ? regionalPen() : seriesPen(entry.line));
        painter.drawLine(QPoint(x, row), QPoint(x + sample, row));
        if (entry.mark.isValid())
            painter.fillRect(QRect(x + sample / 2 - 1, row - 1, 3, 3), entry.mark);
        x -= 12;
    }
}

void ProfileGraph::drawRegional(
    QPainter& painter, const Frame& f, const std::vector<double>& columns) const
{
    if (regionalvalues.empty())
        return;
    // A smooth curve: its line through every station, in distance order so that a line whose
    // stations double back draws no zigzag, and reduced to the pixel columns it spans.
    const size_t n = std::min(columns.size(), regionalvalues.size());
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
        [&columns](size_t a, size_t b) { return columns[a] < columns[b]; });
    QVector<QPointF> line;
    line.reserve(int(std::min<size_t>(n, size_t(2 * f.width + 2))));
    double lastcolumn = -std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        // One point per half pixel column is as smooth as the screen shows it.
        if (columns[i] - lastcolumn < 0.5 && k + 1 < n)
            continue;
        const QPointF p = mapToPixel(f, xpositions[i], regionalvalues[i]);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        line.append(p);
        lastcolumn = columns[i];
    }
    painter.setPen(regionalPen());
    bool inrange = true;
    for (const QPointF& p : line)
        inrange = inrange && scenegeometry::inPixelRange(p);
    if (inrange) {
        painter.drawPolyline(line.constData(), line.size());
        return;
    }
    for (int k = 1; k < line.size(); ++k) {
        QLineF segment(line[k - 1], line[k]);
        if (scenegeometry::clipLine(segment))
            painter.drawLine(segment);
    }
}

void ProfileGraph::paintPlot(QPainter& painter, QSize size) const
{
    const int w = size.width(), h = size.height();
    const Frame f = frameFor(size);
    painter.fillRect(QRect(0, 0, w, h), Qt::white);
    painter.setFont(pixelFont(painter.font()));
    const auto reduced = [this, &f](const std::vector<double>& values) {
        return reduceddrawing
            && polylinereduction::worthReducing(
                std::min(xpositions.size(), values.size()), f.width);
    };
    // The stations' columns, mapped once for both series.
    std::vector<double>& columns = columnbuffer;
    columns.resize(xpositions.size());
    const double colextent = double(f.width) - panemargins::left - panemargins::right;
    for (size_t i = 0; i < xpositions.size(); ++i)
        columns[i] = panemargins::left + scaled(colextent, xpositions[i] - f.xmin, f.xmax - f.xmin);
    const bool reducemeasured = reduced(empiricalvalues);
    const bool sameframe = keptframe.xmin == f.xmin && keptframe.xmax == f.xmax
        && keptframe.ymin == f.ymin && keptframe.ymax == f.ymax && keptframe.width == f.width
        && keptframe.height == f.height;
    if (keptmeasuredversion != measuredversion || !sameframe || keptreduce != reducemeasured) {
        keptmeasured = seriesPixels(f, columns, empiricalvalues, reducemeasured);
        keptmeasuredversion = measuredversion;
        keptframe = f;
        keptreduce = reducemeasured;
    }
    const SeriesPixels& measuredpixels = keptmeasured;
    const SeriesPixels modelledpixels
        = seriesPixels(f, columns, modeledvalues, reduced(modeledvalues));
    // Under the measured points, in their line's colour.
    if (!uncertainties.empty()) {
        const QVector<QLineF> bars = errorBars(f, columns, empiricalvalues, uncertainties);
        painter.setPen(QPen(measuredColor, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(bars);
    }
    drawSeries(painter, f, empiricalvalues, measuredpixels, seriesPen(measuredColor),
        measuredMarkColor, true);
    // A preview's curve and points are drawn lighter than the exact ones. The modelled points,
    // then its curve, go over the measured ones, so that the curve shows whole in its colour.
    const QColor modelled = preview ? previewColor : modelledColor;
    drawRegional(painter, f, columns);
    drawSeries(painter, f, modeledvalues, modelledpixels, QPen(Qt::NoPen), modelled, false);
    drawSeries(painter, f, modeledvalues, modelledpixels, seriesPen(modelled), QColor(), false);

    // The series may run past the plot; the margins hide it, so that the curves end at the
    // frame, off the misfit and the legend above it. (A clip would draw the lines through
    // another path, whose pixels the reduced drawing could not match.)
    painter.fillRect(QRect(0, 0, w, panemargins::top), Qt::white);
    painter.fillRect(QRect(0, 0, panemargins::left, h), Qt::white);
    painter.fillRect(QRect(0, h - panemargins::bottom, w, panemargins::bottom), Qt::white);
    painter.fillRect(QRect(w - panemargins::right, 0, panemargins::right, h), Qt::white);
    drawAxes(painter, f);
    drawLegend(painter, f, measuredpixels.marks, modelledpixels.marks);
}

void ProfileGraph::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    // Kept between paints: a fresh image of this size is fresh memory for the system to map
    // on every paint. The plot covers it whole.
    if (paintbuffer.size() != QSize(w, h))
        paintbuffer = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&paintbuffer);
        paintPlot(painter, size());
    }
    QPainter widgetpainter(this);
    widgetpainter.drawImage(0, 0, paintbuffer);
    if (testAttribute(Qt::WA_UnderMouse) && !infobox.isNull())
        widgetpainter.drawImage(0, 0, infobox);
}
