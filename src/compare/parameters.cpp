/*
 * Turns a score into a p-value by treating its logarithm as normally distributed, with mean and
 * spread set by n.
 */
#include "compare/parameters.hpp"

#include <cmath>

namespace zelvanor {

double ErfApprox(double x) {
    const double a = std::fabs(x);
    const double t = 1.0 / (1.0 + 0.3275911 * a);
    const double poly =
        t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    // erf is odd, so the polynomial runs on |x| and the sign returns here.
    const double s = x < 0 ? -1.0 : 1.0;
    return s * (1.0 - std::exp(-a * a) * poly);
}

double ScorePValue(double score, int n) {
    const double N = static_cast<double>(n);
    // Needs n > 0.
    const double mu = 0.19397245346996325 * std::sqrt(N) + 25.46634513839397 / N;
    const double lnN = std::log(N);
    const double sigma = 0.02489780779242667 * lnN * lnN + 8.70531416116736 / std::sqrt(N);
    const double z = (std::log(score) - mu) / std::sqrt(2.0 * sigma * sigma);
    // Normal CDF, as z already includes sqrt(2); score 0 gives 0.
    return 0.5 + 0.5 * ErfApprox(z);
}

}  // namespace zelvanor
