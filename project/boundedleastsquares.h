#pragma once

#include <Eigen/Dense>
#include <string>
#include <vector>

// The solution of min |A x - b|^2 subject to lower <= x <= upper (bounds may be infinite).
struct BoundedLeastSquares
{
    bool ok = false;
    std::string message;
    Eigen::VectorXd x;
    // From the covariance sigma^2 (A_F^T A_F)^-1 over the free values F, with sigma^2 the
    // residual sum of squares per degree of freedom; 0 for a value held at a bound.
    Eigen::VectorXd standardErrors;
    std::vector<bool> atBound;
    double residualSumOfSquares = 0;
    int iterations = 0;
    // With the columns at unit length: how much the fit changes along the combination of free
    // values that it knows least. Below constrainedlimit, and no bound in the way along it, the
    // data do not fix the values: the solution is refused (ok false, x as found) and
    // unconstrained holds that combination of the values scaled to unit columns, zero for the
    // values it leaves alone.
    static constexpr double constrainedlimit = 1e-4;
    double smallestSingularValue = 0;
    Eigen::VectorXd unconstrained;
};

// Bounded-variable least squares (the active-set method of Stark and Parker): it ends at the
// bounded optimum, where every value held at a bound would make the fit worse if freed. A must
// have at least as many rows as columns and lower <= upper; a rank-deficient A is refused, and so
// is a solution free to move along a combination of values that the rows barely see.
BoundedLeastSquares solveBoundedLeastSquares(const Eigen::MatrixXd& A, const Eigen::VectorXd& b,
    const Eigen::VectorXd& lower, const Eigen::VectorXd& upper);
