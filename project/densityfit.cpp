#include "project/densityfit.h"
#include "model/fittedquantity.h"
#include "model/massitem.h"
#include "model/progresssink.h"
#include "model/units.h"
#include "observation/observationset.h"
#include "project/boundedleastsquares.h"
#include "project/project.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// One equation of the fit. The row indexes the set's measured values, its points and its effects
// alike, so these lists must stay parallel and unchanged while the fit runs.
struct MeasuredPoint
{
    ObservationSet* set;
    int row;
};

// A fitted value as the user reads it: in display units, with its unit.
QString valueText(const MassItem* body, double si)
{
    const FittedQuantity quantity = body->getFittedQuantity();
    return QString::number(fittedQuantityToDisplay(quantity, si), 'g', 6) + QLatin1Char(' ')
        + fittedQuantitySuffix(quantity);
}

QString displayNumber(const MassItem* body, double si)
{
    return QString::number(fittedQuantityToDisplay(body->getFittedQuantity(), si), 'g', 6);
}

// What the fitted value is measured from: the reference density for a body that holds a rock
// density, 0 for a point mass (and for every body without a reference). The effect is linear in
// the value less this, the contrast, which is what the fit solves for.
double fittedReference(const MassItem* body)
{
    return body->getFittedQuantity() == FittedQuantity::Density ? body->getReferenceDensity() : 0;
}

QString gravText(double si)
{
    return QString::number(Units::siToDisplayGrav(si), 'g', 6) + QLatin1Char(' ')
        + Units::gravSuffix();
}

QString quotedName(const MassItem* body)
{
    return QLatin1Char('"') + body->getName() + QLatin1Char('"');
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", "))
        + QStringLiteral(" and ") + items.last();
}

// The refusal of a solution that the points leave free along direction (scaled to unit columns):
// the values it mixes, with what was found for them.
QString unconstrainedMessage(const DensityFitRequest& request, bool offsetunknown,
    const Eigen::VectorXd& x, const Eigen::VectorXd& direction)
{
    const int nbodies = request.bodies.size();
    const double largest = direction.cwiseAbs().maxCoeff();
    QStringList names, found;
    for (Eigen::Index j = 0; j < direction.size(); ++j) {
        // The combination's small parts hardly move; the values that carry it are named.
        if (std::abs(direction[j]) < 0.1 * largest)
            continue;
        if (j < nbodies) {
            const MassItem* body = request.bodies[int(j)];
            names << quotedName(body);
            found << quotedName(body) + QLatin1Char(' ')
                    + valueText(body, x[j] + fittedReference(body));
        } else if (j == nbodies && offsetunknown) {
            names << QStringLiteral("the offset");
            found << QStringLiteral("offset ") + gravText(x[j]);
        } else {
            // A regional's columns follow the offset's, set by set, one per power.
            Eigen::Index column = nbodies + (offsetunknown ? 1 : 0);
            for (const ObservationSet* set : request.regionals) {
                const int terms = set->getRegional()->order + 1;
                if (j < column + terms) {
                    const QString name = QStringLiteral("the regional of \"%1\"").arg(set->label());
                    if (!names.contains(name)) {
                        names << name;
                        found << name;
                    }
                    break;
                }
                column += terms;
            }
        }
    }
    return QStringLiteral("The measured points cannot tell %1 apart: changed together, their "
                          "values hardly change the fit, so the values found (%2) mean nothing. "
                          "Bound them, or leave one out.")
        .arg(listed(names), found.join(QStringLiteral(", ")));
}

}

bool isBestFitChoice(const Project* project, const QList<ObservationSet*>& sets)
{
    for (ObservationSet* set : project->observationSets()) {
        // A set with a regional is in no best fit.
        if (set->getSize() > 0 && !set->hasRegional()
            && set->isUsedInBestFit() != sets.contains(set))
            return false;
    }
    return true;
}

std::optional<double> fittedOffsetToApply(
    OffsetSettings::Type mode, bool fitoffset, bool bestfitsets, double fitted)
{
    if (!fitoffset)
        return std::nullopt;
    if (mode == OffsetSettings::BESTFIT && bestfitsets)
        return std::nullopt;
    return fitted;
}

DensityFitResult fitDensities(const Project* project, const DensityFitRequest& request)
{
    DensityFitResult result;
    const std::vector<MassItem*>& bodies = project->bodies();
    const int nbodies = request.bodies.size();
    const double inf = std::numeric_limits<double>::infinity();
    if (nbodies == 0 && !request.fitOffset && request.regionals.isEmpty()) {
        result.message = QStringLiteral("Nothing to fit: choose at least one body or the offset.");
        return result;
    }
    if ((!request.lower.empty() && int(request.lower.size()) != nbodies)
        || (!request.upper.empty() && int(request.upper.size()) != nbodies)) {
        result.message = QStringLiteral("The bounds do not match the bodies.");
        return result;
    }
    std::vector<int> columns;
    for (MassItem* body : request.bodies) {
        const auto it = std::find(bodies.begin(), bodies.end(), body);
        if (it == bodies.end()) {
            result.message = QStringLiteral("A body of the fit is no longer in the model.");
            return result;
        }
        if (!body->isActive()) {
            result.message = QStringLiteral("\"%1\" is inactive; switch it on to fit it.")
                                 .arg(body->getName());
            return result;
        }
        columns.push_back(int(it - bodies.begin()));
    }

    // The regionals' columns: where each set's start among the unknowns, and its line's length
    // for the scaled variable.
    struct RegionalColumns
    {
        int first = 0;
        int terms = 0;
        double length = 0;
    };
    std::vector<RegionalColumns> regionalcolumns;
    for (ObservationSet* set : request.regionals) {
        if (!set->hasRegional() || !request.sets.contains(set)) {
            result.message = QStringLiteral("\"%1\" has no regional among the chosen sets to fit.")
                                 .arg(set->label());
            return result;
        }
        const int order = set->getRegional()->order;
        if (order > 0 && !hasLineDirection(set->pointList())) {
            result.message = QStringLiteral("The line of \"%1\" has no direction (one station, "
                                            "or its first and last in one place): its regional "
                                            "can only be of order 0.")
                                 .arg(set->label());
            return result;
        }
        regionalcolumns.push_back({ 0, order + 1, lineLength(set->pointList()) });
    }

    std::vector<MeasuredPoint> points;
    for (ObservationSet* set : request.sets) {
        const std::vector<double>& measured = set->empGravityList();
        for (int i = 0; i < int(measured.size()); ++i)
            if (measured[std::size_t(i)] != ObservationSet::nodata
                && std::isfinite(set->getOffsetGravityEffect(i) - measured[std::size_t(i)]))
                points.push_back({ set, i });
    }
    // Without any point the count below says why the fit cannot be made, as it always did.
    bool offsetunknown = request.fitOffset && points.empty();
    for (const MeasuredPoint& p : points)
        offsetunknown = offsetunknown || (request.fitOffset && !p.set->hasRegional());
    result.offsetFitted = offsetunknown;
    int unknowns = nbodies + (offsetunknown ? 1 : 0);
    for (RegionalColumns& r : regionalcolumns) {
        r.first = unknowns;
        unknowns += r.terms;
    }
    if (unknowns == 0) {
        result.message = QStringLiteral("Nothing to fit: every chosen set has a regional, which "
                                        "takes the place of the offset.");
        return result;
    }
    result.points = int(points.size());
    if (int(points.size()) < unknowns) {
        result.message = QStringLiteral("The fit needs at least as many measured points as values "
                                        "to fit: %1 points for %2 values.")
                             .arg(points.size())
                             .arg(unknowns);
        return result;
    }

    const Eigen::Index m = Eigen::Index(points.size());
    const double offset = project->gravityOffset();

    // Each row weighs by 1/sigma (1/sigma^2 in the normal equations). A station without an
    // uncertainty, in a fit with stations that have one, weighs as much as they do on average
    // (the mean of their 1/sigma^2): weights then only shift the balance between stations, and a
    // fit of sets that all share one sigma is the unweighted fit.
    std::vector<double> weights;
    double meanweight = 0;
    int weightedpoints = 0;
    for (const MeasuredPoint& p : points) {
        const double sigma = p.set->uncertainty(p.row);
        if (sigma > 0) {
            meanweight += 1 / (sigma * sigma);
            ++weightedpoints;
        }
    }
    if (weightedpoints > 0) {
        meanweight /= weightedpoints;
        weights.reserve(points.size());
        for (const MeasuredPoint& p : points) {
            const double sigma = p.set->uncertainty(p.row);
            weights.push_back(sigma > 0 ? 1 / sigma : std::sqrt(meanweight));
        }
    }
    result.weightedPoints = weightedpoints;

    // The effect is linear in the value, so a body's column at value 1 is its stored column
    // divided by its value; a body at value 0 is evaluated once as a detached copy at value 1.
    std::vector<double> divisors(static_cast<std::size_t>(nbodies), 1.0);
    std::vector<std::vector<double>> unitcolumns(static_cast<std::size_t>(nbodies));
    for (int j = 0; j < nbodies; ++j) {
        MassItem* body = request.bodies[j];
        const double value = body->getFittedValue() - fittedReference(body);
        if (value != 0 && std::isfinite(value)) {
            divisors[std::size_t(j)] = value;
            continue;
        }
        std::unique_ptr<MassItem> unit(body->cloneDetached());
        unit->setFittedValue(fittedReference(body) + 1.0);
        std::vector<Point> where;
        where.reserve(points.size());
        for (const MeasuredPoint& p : points)
            where.push_back(p.set->pointList()[std::size_t(p.row)]);
        std::vector<double>& column = unitcolumns[std::size_t(j)];
        column.resize(points.size());
        unit->computeEffects(where.data(), where.size(), column.data());
    }

    // The row of point index (the effect of each fitted value at 1, the offset's 1 where the
    // set sits on the offset, the powers of its scaled distance for its own regional) and what
    // the fitted values have to explain there: the measurement less everything held. A set sits
    // on its regional or, without one, on the offset.
    std::vector<double> row(std::size_t(unknowns), 0.0);
    const auto rowOf = [&](std::size_t index, std::vector<double>& a) {
        const MeasuredPoint& p = points[index];
        const double measured = p.set->empGravityList()[std::size_t(p.row)];
        const double modelled = p.set->getOffsetGravityEffect(p.row);
        const std::vector<double>& effects = p.set->gravityEffects()[std::size_t(p.row)];
        const int regionalindex = request.regionals.indexOf(p.set);
        double held = modelled;
        if (regionalindex >= 0)
            held -= p.set->getRegionalEffect(p.row);
        else if (offsetunknown && !p.set->hasRegional())
            held -= offset;
        for (int j = 0; j < nbodies; ++j) {
            const double effect = effects[std::size_t(columns[std::size_t(j)])];
            held -= effect;
            const std::vector<double>& unitcolumn = unitcolumns[std::size_t(j)];
            a[std::size_t(j)]
                = unitcolumn.empty() ? effect / divisors[std::size_t(j)] : unitcolumn[index];
        }
        if (offsetunknown)
            a[std::size_t(nbodies)] = p.set->hasRegional() ? 0 : 1;
        for (std::size_t s = 0; s < regionalcolumns.size(); ++s) {
            const RegionalColumns& r = regionalcolumns[s];
            const bool own = regionalindex == int(s);
            const double u
                = own ? scaledDistance(p.set->lineDistances()[std::size_t(p.row)], r.length) : 0.0;
            double power = 1;
            for (int t = 0; t < r.terms; ++t) {
                a[std::size_t(r.first + t)] = own ? power : 0.0;
                power *= u;
            }
        }
        return measured - held;
    };
    const auto residualBefore = [&](std::size_t index) {
        const MeasuredPoint& p = points[index];
        return p.set->empGravityList()[std::size_t(p.row)] - p.set->getOffsetGravityEffect(p.row);
    };

    // The rows [A b] are folded block by block into the triangle of their QR factorisation
    // (A = QR, Q^T b = (c, rho)): |A x - b|^2 = |R x - c|^2 + rho^2 for every x. The solver then
    // works on unknowns + 1 rows instead of one per point, and each block is factorised while it
    // is in the cache.
    const Eigen::Index width = unknowns + 1;
    const Eigen::Index blockrows = 2048;
    Eigen::MatrixXd triangle = Eigen::MatrixXd::Zero(width, width);
    Eigen::MatrixXd block(width + blockrows, width);
    Eigen::VectorXd largest = Eigen::VectorXd::Zero(unknowns);
    double before = 0;
    ProgressSink::Operation progress(QStringLiteral("Fitting densities"), false);
    for (Eigen::Index first = 0; first < m; first += blockrows) {
        ProgressSink::report(first, m);
        const Eigen::Index rows = std::min(blockrows, m - first);
        block.resize(width + rows, width);
        block.topRows(width) = triangle;
        for (Eigen::Index k = 0; k < rows; ++k) {
            const std::size_t index = std::size_t(first + k);
            const double r = residualBefore(index);
            before += r * r;
            const double w = weights.empty() ? 1.0 : weights[index];
            const double target = rowOf(index, row);
            for (Eigen::Index j = 0; j < unknowns; ++j)
                block(width + k, j) = w * row[std::size_t(j)];
            for (int j = 0; j < nbodies; ++j)
                largest[j] = std::max(largest[j], std::abs(row[std::size_t(j)]));
            block(width + k, unknowns) = w * target;
        }
        Eigen::HouseholderQR<Eigen::Ref<Eigen::MatrixXd>> qr(block);
        triangle = block.topRows(width).triangularView<Eigen::Upper>();
    }
    result.rmsBefore = std::sqrt(before / double(m));
    for (int j = 0; j < nbodies; ++j) {
        if (largest[j] == 0) {
            result.message = QStringLiteral("\"%1\" has no effect at any measured point of the "
                                            "chosen sets, so its value cannot be fitted.")
                                 .arg(request.bodies[j]->getName());
            return result;
        }
    }
    // Fewer points than columns leave the triangle short of rows; they are zero.
    const Eigen::MatrixXd A = triangle.topLeftCorner(width, unknowns);
    const Eigen::VectorXd b = triangle.col(unknowns);

    Eigen::VectorXd lower = Eigen::VectorXd::Constant(unknowns, -inf);
    Eigen::VectorXd upper = Eigen::VectorXd::Constant(unknowns, inf);
    for (int j = 0; j < nbodies; ++j) {
        if (!request.lower.empty())
            lower[j] = request.lower[std::size_t(j)];
        if (!request.upper.empty())
            upper[j] = request.upper[std::size_t(j)];
    }
    const BoundedLeastSquares solution = solveBoundedLeastSquares(A, b, lower, upper);
    if (!solution.ok && solution.unconstrained.size() == unknowns) {
        result.message
            = unconstrainedMessage(request, offsetunknown, solution.x, solution.unconstrained);
    } else if (!solution.ok) {
        result.message = QStringLiteral("The fit cannot be computed: %1.")
                             .arg(QString::fromStdString(solution.message));
        return result;
    }
    // The solver counts its own rows in the degrees of freedom; the fit has one per point.
    int free = 0;
    for (bool held : solution.atBound)
        free += held ? 0 : 1;
    const double dof = double(m - free), solverdof = double(width - free);
    const double errorscale = dof > 0 ? std::sqrt(solverdof / dof) : 0.0;
    for (int j = 0; j < nbodies; ++j) {
        // The bounds and the solution are contrasts; the body holds the rock density.
        result.values.push_back(solution.x[j] + fittedReference(request.bodies[j]));
        result.standardErrors.push_back(solution.standardErrors[j] * errorscale);
        result.atBound.push_back(solution.atBound[size_t(j)]);
    }
    result.offset = offsetunknown ? solution.x[nbodies] : offset;
    result.offsetStandardError = offsetunknown ? solution.standardErrors[nbodies] * errorscale : 0;
    for (const RegionalColumns& r : regionalcolumns) {
        std::vector<double> scaled(std::size_t(r.terms));
        for (int t = 0; t < r.terms; ++t)
            scaled[std::size_t(t)] = solution.x[r.first + t];
        result.regionals.push_back(unscaledCoefficients(scaled, r.length));
    }
    result.rmsAfter = std::sqrt(solution.residualSumOfSquares / double(m));
    if (!weights.empty()) {
        // The solver's sum is the weighted one; the plain RMS and the chi-square come from the
        // residuals themselves.
        double plain = 0, weightedsum = 0, weightedbefore = 0, weightsum = 0, chibefore = 0,
               chiafter = 0;
        for (std::size_t index = 0; index < points.size(); ++index) {
            const double target = rowOf(index, row);
            double r = target;
            for (Eigen::Index j = 0; j < unknowns; ++j)
                r -= row[std::size_t(j)] * solution.x[j];
            const double w = weights[index];
            const double r0 = residualBefore(index);
            plain += r * r;
            weightedsum += w * w * r * r;
            weightedbefore += w * w * r0 * r0;
            weightsum += w * w;
            const double sigma = points[index].set->uncertainty(points[index].row);
            if (sigma > 0) {
                chibefore += (r0 / sigma) * (r0 / sigma);
                chiafter += (r / sigma) * (r / sigma);
            }
        }
        result.rmsAfter = std::sqrt(plain / double(m));
        result.weightedRmsAfter = std::sqrt(weightedsum / weightsum);
        result.chiSquareBefore = chibefore / weightedpoints;
        result.chiSquareAfter = chiafter / weightedpoints;
        result.weightedRmsBefore = std::sqrt(weightedbefore / weightsum);
    }
    if (!result.message.isEmpty())
        return result;

    // A value the project file's reader refuses must never be given to a body: the file saved
    // after it would lose the body when opened.
    QStringList beyond;
    for (int j = 0; j < nbodies; ++j) {
        const MassItem* body = request.bodies[j];
        const double value = result.values[std::size_t(j)];
        if (!(std::abs(value) <= body->getFittedLimit()))
            beyond << QStringLiteral("%1 %2, outside -%3 to %4")
                          .arg(quotedName(body), valueText(body, value),
                              displayNumber(body, body->getFittedLimit()),
                              valueText(body, body->getFittedLimit()));
    }
    if (!std::isfinite(result.offset))
        beyond << QStringLiteral("offset %1").arg(gravText(result.offset));
    for (int s = 0; s < request.regionals.size(); ++s) {
        const std::vector<double>& c = result.regionals[std::size_t(s)];
        if (!std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); }))
            beyond << QStringLiteral("the regional of \"%1\"").arg(request.regionals[s]->label());
    }
    if (!beyond.isEmpty()) {
        result.message = QStringLiteral("The fit gives values a project file cannot hold: %1. "
                                        "Bound them, or leave them out.")
                             .arg(beyond.join(QStringLiteral("; ")));
        return result;
    }
    result.ok = true;

    QStringList implausible;
    for (int j = 0; j < nbodies; ++j) {
        const MassItem* body = request.bodies[j];
        const double value = solution.x[j];
        const double bound = value > 0 ? upper[j] : lower[j];
        if (body->getFittedQuantity() == FittedQuantity::Density && std::isinf(bound)
            && std::abs(value) > plausibleDensityContrast) {
            QString text = QStringLiteral("%1 %2").arg(
                quotedName(body), valueText(body, result.values[std::size_t(j)]));
            if (fittedReference(body) != 0)
                text += QStringLiteral(" (contrast %1)").arg(valueText(body, value));
            implausible << text;
        }
    }
    if (!implausible.isEmpty())
        result.warning
            = QStringLiteral("The fit gives %1: outside -%2 to %3 %4, a density contrast no rock "
                             "has against its surroundings. A bound keeps it plausible.")
                  .arg(listed(implausible),
                      QString::number(Units::siToDisplayDensity(plausibleDensityContrast), 'g', 6),
                      QString::number(Units::siToDisplayDensity(plausibleDensityContrast), 'g', 6),
                      Units::densitySuffix());
    return result;
}
