#include "project/boundedleastsquares.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The least-squares values of the free columns against target, the other values held.
Eigen::VectorXd solveFree(
    const Eigen::MatrixXd& R, const std::vector<int>& free, const Eigen::VectorXd& target)
{
    Eigen::MatrixXd Af(R.rows(), Eigen::Index(free.size()));
    for (std::size_t k = 0; k < free.size(); ++k)
        Af.col(Eigen::Index(k)) = R.col(free[k]);
    return Af.colPivHouseholderQr().solve(target);
}

// Whether the data, or the bounds where the data fall silent, fix the free values. The columns
// have unit length, so the smallest singular value of the free ones is how much the fit changes
// along the direction it knows least (at most 1 for a single column). Below the limit the data
// hold that combination no better than rounding does; when no bound closes the way along it
// either, the values found there are arbitrary, however large they come out. The direction is
// kept (in the scaled values) for the caller to name what it mixes.
bool isConstrained(const Eigen::MatrixXd& R, const std::vector<int>& free,
    const Eigen::VectorXd& lo, const Eigen::VectorXd& hi, BoundedLeastSquares& result)
{
    if (free.empty())
        return true;
    Eigen::MatrixXd Rf(R.rows(), Eigen::Index(free.size()));
    for (std::size_t k = 0; k < free.size(); ++k)
        Rf.col(Eigen::Index(k)) = R.col(free[k]);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(Rf, Eigen::ComputeThinV);
    const Eigen::Index last = svd.singularValues().size() - 1;
    result.smallestSingularValue = svd.singularValues()[last];
    if (result.smallestSingularValue >= BoundedLeastSquares::constrainedlimit)
        return true;
    const Eigen::VectorXd v = svd.matrixV().col(last);
    // Along +v or -v without meeting a bound; a component far below the largest is rounding.
    const double significant = 1e-6 * v.cwiseAbs().maxCoeff();
    bool openforward = true, openbackward = true;
    for (std::size_t k = 0; k < free.size(); ++k) {
        const double component = v[Eigen::Index(k)];
        if (std::abs(component) <= significant)
            continue;
        const int j = free[k];
        const bool up = component > 0;
        openforward = openforward && std::isinf(up ? hi[j] : lo[j]);
        openbackward = openbackward && std::isinf(up ? lo[j] : hi[j]);
    }
    if (!openforward && !openbackward)
        return true;
    result.unconstrained = Eigen::VectorXd::Zero(R.cols());
    for (std::size_t k = 0; k < free.size(); ++k)
        result.unconstrained[free[k]] = v[Eigen::Index(k)];
    result.message = "the points do not constrain a combination of the values, and no bound "
                     "holds it";
    return false;
}

}

BoundedLeastSquares solveBoundedLeastSquares(const Eigen::MatrixXd& A, const Eigen::VectorXd& b,
    const Eigen::VectorXd& lower, const Eigen::VectorXd& upper)
{
    BoundedLeastSquares result;
    const Eigen::Index m = A.rows(), n = A.cols();
    if (n == 0 || m < n || b.size() != m || lower.size() != n || upper.size() != n) {
        result.message = "fewer equations than unknowns";
        return result;
    }
    if (!A.allFinite() || !b.allFinite()) {
        result.message = "the data hold values that are not finite";
        return result;
    }
    for (Eigen::Index j = 0; j < n; ++j) {
        if (!(lower[j] <= upper[j])) {
            result.message = "a lower bound lies above its upper bound";
            return result;
        }
    }

    // Columns scaled to unit length, so that densities, masses and the offset weigh alike.
    Eigen::VectorXd scale = A.colwise().norm().transpose();
    for (Eigen::Index j = 0; j < n; ++j) {
        if (scale[j] == 0) {
            result.message = "an unknown has no effect on any point";
            return result;
        }
    }
    const Eigen::MatrixXd As = A * scale.cwiseInverse().asDiagonal();
    const Eigen::VectorXd lo = lower.cwiseProduct(scale), hi = upper.cwiseProduct(scale);

    // One QR of the tall matrix reduces the problem to n equations: |A x - b|^2 =
    // |R x - c|^2 + |rest|^2, so the iterations below never touch the m rows again.
    Eigen::HouseholderQR<Eigen::MatrixXd> qr(As);
    const Eigen::MatrixXd R = qr.matrixQR().topRows(n).triangularView<Eigen::Upper>();
    const Eigen::VectorXd qtb = qr.householderQ().transpose() * b;
    const Eigen::VectorXd c = qtb.head(n);
    const double rest = qtb.tail(m - n).squaredNorm();
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> rankcheck(R);
    if (rankcheck.rank() < n) {
        result.message = "the unknowns cannot be told apart by these points";
        return result;
    }

    // Start every value at a finite bound, or free at 0 when it has none.
    enum State { Lower, Upper, Free };
    std::vector<State> state(static_cast<std::size_t>(n), Free);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(n);
    for (Eigen::Index j = 0; j < n; ++j) {
        if (std::isfinite(lo[j])) {
            state[j] = Lower;
            x[j] = lo[j];
        } else if (std::isfinite(hi[j])) {
            state[j] = Upper;
            x[j] = hi[j];
        } else {
            state[j] = Free;
        }
    }

    const int maxiterations = int(30 * n + 100);
    int freed = -1;
    bool first = true;
    for (;;) {
        if (++result.iterations > maxiterations) {
            result.message = "the bounded fit did not converge";
            return result;
        }
        // Without a free value to start from, solve for the free ones first.
        if (!first || std::none_of(state.begin(), state.end(), [](State s) { return s == Free; })) {
            const Eigen::VectorXd w = R.transpose() * (c - R * x);
            int best = -1;
            double bestw = 0;
            for (Eigen::Index j = 0; j < n; ++j) {
                if (state[j] == Free || lo[j] == hi[j] || j == freed)
                    continue;
                // Freeing helps when the descent direction points into the box.
                const double inward = state[j] == Lower ? w[j] : -w[j];
                if (inward > bestw) {
                    bestw = inward;
                    best = int(j);
                }
            }
            if (best < 0)
                break;
            state[best] = Free;
            freed = best;
        }
        const int justfreed = freed;
        first = false;

        // Move toward the free optimum, stopping at the first bound in the way.
        for (;;) {
            std::vector<int> free;
            for (Eigen::Index j = 0; j < n; ++j)
                if (state[j] == Free)
                    free.push_back(int(j));
            if (free.empty())
                break;
            Eigen::VectorXd target = c;
            for (Eigen::Index j = 0; j < n; ++j)
                if (state[j] != Free)
                    target -= R.col(j) * x[j];
            const Eigen::VectorXd z = solveFree(R, free, target);
            double alpha = 1;
            int blocking = -1;
            for (std::size_t k = 0; k < free.size(); ++k) {
                const int j = free[k];
                const double step = z[Eigen::Index(k)] - x[j];
                double a = 1;
                if (z[Eigen::Index(k)] < lo[j])
                    a = (lo[j] - x[j]) / step;
                else if (z[Eigen::Index(k)] > hi[j])
                    a = (hi[j] - x[j]) / step;
                if (a < alpha) {
                    alpha = std::max(a, 0.0);
                    blocking = j;
                }
            }
            for (std::size_t k = 0; k < free.size(); ++k) {
                const int j = free[k];
                x[j] += alpha * (z[Eigen::Index(k)] - x[j]);
            }
            if (blocking < 0)
                break;
            // Values that reached a bound are held there.
            for (int j : free) {
                if (j == blocking || x[j] <= lo[j] || x[j] >= hi[j]) {
                    const bool atlower = std::abs(x[j] - lo[j]) <= std::abs(x[j] - hi[j]);
                    state[j] = atlower ? Lower : Upper;
                    x[j] = atlower ? lo[j] : hi[j];
                }
            }
        }
        // A value sent straight back to its bound (rounding at a kink) is not freed again at
        // once; without this the method can cycle.
        freed = justfreed >= 0 && state[justfreed] != Free ? justfreed : -1;
    }

    result.residualSumOfSquares = (c - R * x).squaredNorm() + rest;
    result.atBound.resize(std::size_t(n));
    std::vector<int> free;
    for (Eigen::Index j = 0; j < n; ++j) {
        result.atBound[j] = state[j] != Free;
        if (state[j] == Free)
            free.push_back(int(j));
    }
    result.ok = isConstrained(R, free, lo, hi, result);
    result.standardErrors = Eigen::VectorXd::Zero(n);
    const Eigen::Index dof = m - Eigen::Index(free.size());
    if (!free.empty() && dof > 0) {
        Eigen::MatrixXd Rf(n, Eigen::Index(free.size()));
        for (std::size_t k = 0; k < free.size(); ++k)
            Rf.col(Eigen::Index(k)) = R.col(free[k]);
        const Eigen::MatrixXd covariance
            = (Rf.transpose() * Rf).inverse() * (result.residualSumOfSquares / double(dof));
        for (std::size_t k = 0; k < free.size(); ++k)
            result.standardErrors[free[k]]
                = std::sqrt(std::max(covariance(Eigen::Index(k), Eigen::Index(k)), 0.0));
    }
    result.x = x.cwiseQuotient(scale);
    // A held value is its bound exactly, not the bound scaled there and back.
    for (Eigen::Index j = 0; j < n; ++j) {
        if (state[j] == Lower)
            result.x[j] = lower[j];
        else if (state[j] == Upper)
            result.x[j] = upper[j];
    }
    result.standardErrors = result.standardErrors.cwiseQuotient(scale);
    return result;
}
