/*
 * Fits densities, point masses and, if asked, a constant offset to measured gravity by linear
 * least squares with bounds. fitDensities() checks the request, gathers the usable points and
 * builds the system A x = b, with a column per body and a last column for the offset, then hands
 * it to solveBoundedLeastSquares(). fittedValue() and setFittedValue() settle which quantity of a
 * body is fitted. The bodies of the model are only read here; the values or a message go back in
 * the result, whose ok is set once the solver has succeeded.
 */
#include "app/densityfit.h"
#include "app/boundedleastsquares.h"
#include "app/mainwindow.h"
#include "model/clouditem.h"
#include "model/massitem.h"
#include "observation/observationset.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

double fittedValue(const MassItem* body)
{
    switch (body->kind()) {
    case BodyKind::Cloud:
        return static_cast<const CloudItem*>(body)->getPointmass();
    case BodyKind::Sphere:
    case BodyKind::Cylinder:
    case BodyKind::PolygonPrism:
        return body->getDensity();
    }
    return 0;
}

void setFittedValue(MassItem* body, double value)
{
    switch (body->kind()) {
    case BodyKind::Cloud:
        static_cast<CloudItem*>(body)->setPointmass(value);
        break;
    case BodyKind::Sphere:
    case BodyKind::Cylinder:
    case BodyKind::PolygonPrism:
        body->setDensity(value);
        break;
    }
}

namespace {

struct MeasuredPoint
{
    ObservationSet* set;
    int row;
};

}

DensityFitResult fitDensities(MainWindow* window, const DensityFitRequest& request)
{
    DensityFitResult result;
    const std::vector<MassItem*>& bodies = window->massItemList();
    const int nbodies = request.bodies.size();
    const double inf = std::numeric_limits<double>::infinity();
    if (nbodies == 0 && !request.fitOffset) {
        result.message = QStringLiteral("Nothing to fit: choose at least one body or the offset.");
        return result;
    }
    // An empty bound list means no bounds on that side; otherwise it needs one entry per body, in
    // the order of request.bodies.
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
        // A body's place in the model's list is also its column in gravityEffects() of each set,
        // so it is kept for the lookups below.
        columns.push_back(int(it - bodies.begin()));
    }

    std::vector<MeasuredPoint> points;
    for (ObservationSet* set : request.sets) {
        // The row is stored with the set because left-out points shift the count: if row 1 has no
        // measurement, point 1 of the fit is row 2. One value that is not finite would spoil the
        // whole system.
        const std::vector<double>& measured = set->empGravityList();
        for (int i = 0; i < int(measured.size()); ++i)
            if (measured[std::size_t(i)] != ObservationSet::nodata
                && std::isfinite(set->getOffsetGravityEffect(i) - measured[std::size_t(i)]))
                points.push_back({ set, i });
    }
    const int unknowns = nbodies + (request.fitOffset ? 1 : 0);
    result.points = int(points.size());
    // The offset counts as an unknown: three bodies and the offset need at least 4 points.
    if (int(points.size()) < unknowns) {
        result.message = QStringLiteral("The fit needs at least as many measured points as values "
                                        "to fit: %1 points for %2 values.")
                             .arg(points.size())
                             .arg(unknowns);
        return result;
    }

    const Eigen::Index m = Eigen::Index(points.size());
    Eigen::MatrixXd A(m, unknowns);
    Eigen::VectorXd b(m);
    const double offset = window->getGravityOffset();
    double before = 0;
    for (Eigen::Index k = 0; k < m; ++k) {
        const MeasuredPoint& p = points[std::size_t(k)];
        const double measured = p.set->empGravityList()[std::size_t(p.row)];
        const double modelled = p.set->getOffsetGravityEffect(p.row);
        before += (measured - modelled) * (measured - modelled);
        // What the fitted values have to explain: the measurement less everything held.
        double held = modelled - (request.fitOffset ? offset : 0);
        // Example: measured 12, modelled 10, a fitted offset of 3 now and a fitted body's effect
        // of 4. Then held is 10 - 3 - 4 = 3 and b is 9, which the body and the offset have to
        // explain together.
        for (int c : columns)
            held -= p.set->gravityEffects()[std::size_t(p.row)][std::size_t(c)];
        b[k] = measured - held;
    }
    // m is at least 1 here: there is at least one unknown, and no fewer points than unknowns.
    result.rmsBefore = std::sqrt(before / double(m));

    // The effect is linear in the value, so a body's column at value 1 is its stored column
    // divided by its value; a body at value 0 is evaluated once as a detached copy at value 1.
    for (int j = 0; j < nbodies; ++j) {
        MassItem* body = request.bodies[j];
        const double value = fittedValue(body);
        // A stored effect of 6 at density 300 gives 0.02 per unit of density. At 0 the stored
        // column says nothing about the slope, hence the other branch.
        if (value != 0 && std::isfinite(value)) {
            for (Eigen::Index k = 0; k < m; ++k) {
                const MeasuredPoint& p = points[std::size_t(k)];
                A(k, j)
                    = p.set->gravityEffects()[std::size_t(p.row)][std::size_t(columns[j])] / value;
            }
        } else {
            // The value 1 is set on the copy, so the body in the model keeps its own.
            std::unique_ptr<MassItem> unit(body->cloneDetached());
            setFittedValue(unit.get(), 1.0);
            for (Eigen::Index k = 0; k < m; ++k) {
                const MeasuredPoint& p = points[std::size_t(k)];
                A(k, j) = unit->getGravityEffect(p.set->pointList()[std::size_t(p.row)]);
            }
        }
        // With a column of zeros each value would fit equally well, so the system would not
        // determine it.
        if (A.col(j).cwiseAbs().maxCoeff() == 0) {
            result.message = QStringLiteral("\"%1\" has no effect at any measured point of the "
                                            "chosen sets, so its value cannot be fitted.")
                                 .arg(body->getName());
            return result;
        }
    }
    // The offset adds the same amount at each point, hence a column of ones.
    if (request.fitOffset)
        A.col(nbodies).setOnes();

    // Only the first nbodies entries take bounds from the request; the offset stays free between
    // the infinities.
    Eigen::VectorXd lower = Eigen::VectorXd::Constant(unknowns, -inf);
    Eigen::VectorXd upper = Eigen::VectorXd::Constant(unknowns, inf);
    for (int j = 0; j < nbodies; ++j) {
        if (!request.lower.empty())
            lower[j] = request.lower[std::size_t(j)];
        if (!request.upper.empty())
            upper[j] = request.upper[std::size_t(j)];
    }
    const BoundedLeastSquares solution = solveBoundedLeastSquares(A, b, lower, upper);
    if (!solution.ok) {
        result.message = QStringLiteral("The fit cannot be computed: %1.")
                             .arg(QString::fromStdString(solution.message));
        return result;
    }
    result.ok = true;
    for (int j = 0; j < nbodies; ++j) {
        result.values.push_back(solution.x[j]);
        result.standardErrors.push_back(solution.standardErrors[j]);
    }
    // An offset that was not fitted is reported at its present value with an error of 0.
    result.offset = request.fitOffset ? solution.x[nbodies] : offset;
    result.offsetStandardError = request.fitOffset ? solution.standardErrors[nbodies] : 0;
    // Divided by the same m as rmsBefore, not by the degrees of freedom, so the two can be
    // compared directly.
    result.rmsAfter = std::sqrt(solution.residualSumOfSquares / double(m));
    return result;
}
