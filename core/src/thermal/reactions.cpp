// Parallel first-order reactions: the integrator and the reflectance models.
#include "wellsuite/reactions.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "records/text.hpp"

namespace wellsuite::thermal {

namespace {

// Gauss-Legendre rules of 2, 3 and 4 points on [-1, 1] (Abramowitz and
// Stegun 1964, table 25.4).
constexpr double GL2_X[2] = {-0.5773502691896258, 0.5773502691896258};
constexpr double GL2_W[2] = {1.0, 1.0};
constexpr double GL3_X[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
constexpr double GL3_W[3] = {0.5555555555555556, 0.8888888888888888, 0.5555555555555556};
constexpr double GL4_X[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                             0.8611363115940526};
constexpr double GL4_W[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                             0.3478548451374538};

// An n-point rule integrates exp(c s) on [-1, 1] with a relative error of
// about K_n c**(2n) (the Gauss remainder: K_2 = 7.4E-3, K_3 = 6.4E-5,
// K_4 = 2.9E-7). Here c is half the change of E/RT of the reaction of
// highest energy over a sub-interval; these limits keep the error near 1E-9
// or below.
constexpr double C_MAX_2 = 0.02;
constexpr double C_MAX_3 = 0.15;
constexpr double C_MAX_4 = 0.5;

// Below this extent 1 - exp(-x) is its series to x**5 (relative error
// x**5/720 < 2E-18); above EXTENT_DONE, exp(-x) < 1E-16 and 1 - exp(-x)
// rounds to 1.
constexpr double SMALL_EXTENT = 1.0e-3;
constexpr double EXTENT_DONE = 37.0;

// Largest first energy / step taken as a power of the neighbours' ratio.
constexpr double FIRST_POWER_MAX = 1000.0;

// Reactions up to this count keep their quadrature sums on the stack.
constexpr std::size_t STACK_REACTIONS = 64;

// r**n by squaring (n >= 0).
inline double power(double r, int n) {
    double result = 1.0;
    bool first = true;
    while (n > 0) {
        if (n & 1) {
            // The first factor is taken as it is, not times 1.0: the same
            // value, and the order of the products is that of r**16 * r.
            result = first ? r : result * r;
            first = false;
        }
        n >>= 1;
        if (n > 0) r *= r;
    }
    return result;
}

struct Ladder {
    double step_over_r;
    double first_over_r;
    int first_power;
};

// Adds the n-point rule's sums for sub-interval s of m (temperatures ta to
// tb, K) to add: add[i] += sum over nodes of w_k exp(-E_i / R T_k). Ladder
// form: one or two exponentials per node, then products along the ladder
// with the nodes innermost (independent chains of products).
template <int N>
void accumulate_ladder(const double* xs, const double* ws, int s, int m, double ta, double tb,
                       const Ladder& l, double* add, std::size_t n) {
    double v[N], r[N];
    for (int k = 0; k < N; ++k) {
        const double tau = (s + 0.5 * (1.0 + xs[k])) / m;
        const double t = ta + (tb - ta) * tau;
        r[k] = std::exp(-l.step_over_r / t);
        v[k] = ws[k] * (l.first_power >= 0 ? power(r[k], l.first_power) : std::exp(-l.first_over_r / t));
    }
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < N; ++k) {
            sum += v[k];
            v[k] *= r[k];
        }
        add[i] += sum;
    }
}

// The same for any energies: one exponential per reaction and node.
template <int N>
void accumulate_any(const double* xs, const double* ws, int s, int m, double ta, double tb,
                    const std::vector<double>& e_over_r, double* add) {
    double t[N];
    for (int k = 0; k < N; ++k) t[k] = ta + (tb - ta) * ((s + 0.5 * (1.0 + xs[k])) / m);
    for (std::size_t i = 0; i < e_over_r.size(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < N; ++k) sum += ws[k] * std::exp(-e_over_r[i] / t[k]);
        add[i] += sum;
    }
}

bool finite_positive(double x) { return std::isfinite(x) && x > 0.0; }

}  // namespace

ReactionSet::ReactionSet(std::vector<Reaction> reactions) : reactions_(std::move(reactions)) {
    check_and_sum();
}

ReactionSet ReactionSet::ladder(double frequency_per_s, double first_energy_kcal, double step_kcal,
                                const std::vector<double>& fractions) {
    if (!finite_positive(step_kcal)) throw std::invalid_argument("ReactionSet::ladder: step not positive");
    ReactionSet s;
    for (std::size_t k = 0; k < fractions.size(); ++k)
        s.reactions_.push_back({frequency_per_s, first_energy_kcal + step_kcal * static_cast<double>(k),
                                fractions[k]});
    s.check_and_sum();
    s.ladder_ = true;
    s.step_over_r_ = step_kcal / GAS_CONSTANT_KCAL;
    s.first_over_r_ = first_energy_kcal / GAS_CONSTANT_KCAL;
    const double q = first_energy_kcal / step_kcal;
    if (q == std::floor(q) && q <= FIRST_POWER_MAX && q * step_kcal == first_energy_kcal)
        s.first_power_ = static_cast<int>(q);
    return s;
}

void ReactionSet::check_and_sum() {
    if (reactions_.empty()) throw std::invalid_argument("ReactionSet: no reactions");
    total_ = 0.0;
    max_energy_kcal_ = 0.0;
    energy_over_r_.clear();
    for (const Reaction& r : reactions_) {
        if (!finite_positive(r.frequency_per_s) || !finite_positive(r.energy_kcal) ||
            !std::isfinite(r.fraction) || r.fraction < 0.0)
            throw std::invalid_argument("ReactionSet: a frequency factor, energy or fraction out of range");
        total_ += r.fraction;
        max_energy_kcal_ = std::max(max_energy_kcal_, r.energy_kcal);
        energy_over_r_.push_back(r.energy_kcal / GAS_CONSTANT_KCAL);
    }
    if (!(total_ > 0.0)) throw std::invalid_argument("ReactionSet: all fractions are 0");
}

void ReactionSet::advance(double t0_C, double t1_C, double dt_Ma, std::span<double> extent) const {
    const std::size_t n = reactions_.size();
    if (extent.size() != n) throw std::invalid_argument("ReactionSet::advance: wrong number of extents");
    if (!(dt_Ma > 0.0)) return;
    const double ta = t0_C + KELVIN_AT_0C;
    const double tb = t1_C + KELVIN_AT_0C;
    const double c = 0.5 * max_energy_kcal_ / GAS_CONSTANT_KCAL * std::fabs(1.0 / ta - 1.0 / tb);

    std::array<double, STACK_REACTIONS> small{};
    std::vector<double> large;
    double* add = small.data();
    if (n > STACK_REACTIONS) {
        large.assign(n, 0.0);
        add = large.data();
    }
    const Ladder l{step_over_r_, first_over_r_, first_power_};
    int m = 1;
    if (c <= C_MAX_2) {
        if (ladder_) accumulate_ladder<2>(GL2_X, GL2_W, 0, 1, ta, tb, l, add, n);
        else accumulate_any<2>(GL2_X, GL2_W, 0, 1, ta, tb, energy_over_r_, add);
    } else if (c <= C_MAX_3) {
        if (ladder_) accumulate_ladder<3>(GL3_X, GL3_W, 0, 1, ta, tb, l, add, n);
        else accumulate_any<3>(GL3_X, GL3_W, 0, 1, ta, tb, energy_over_r_, add);
    } else {
        m = static_cast<int>(std::ceil(c / C_MAX_4));
        for (int s = 0; s < m; ++s) {
            if (ladder_) accumulate_ladder<4>(GL4_X, GL4_W, s, m, ta, tb, l, add, n);
            else accumulate_any<4>(GL4_X, GL4_W, s, m, ta, tb, energy_over_r_, add);
        }
    }
    const double h_s = dt_Ma * SECONDS_PER_MA / m;
    if (ladder_) {
        const double scale = reactions_[0].frequency_per_s * 0.5 * h_s;
        for (std::size_t i = 0; i < n; ++i) extent[i] += scale * add[i];
    } else {
        for (std::size_t i = 0; i < n; ++i) extent[i] += reactions_[i].frequency_per_s * 0.5 * h_s * add[i];
    }
}

double ReactionSet::fraction_reacted(std::span<const double> extent) const {
    if (extent.size() != reactions_.size())
        throw std::invalid_argument("ReactionSet::fraction_reacted: wrong number of extents");
    double F = 0.0;
    for (std::size_t i = 0; i < reactions_.size(); ++i) {
        const double x = extent[i];
        double reacted;
        if (x > EXTENT_DONE)
            reacted = 1.0;
        else if (x < SMALL_EXTENT)
            reacted = x * (1.0 - x / 2.0 * (1.0 - x / 3.0 * (1.0 - x / 4.0 * (1.0 - x / 5.0))));
        else
            reacted = -std::expm1(-x);
        F += reactions_[i].fraction * reacted;
    }
    return F;
}

// ---------------------------------------------------------------------------

std::string_view maturity_model_name(MaturityModel m) {
    switch (m) {
    case MaturityModel::easy_ro: return "easy-ro";
    case MaturityModel::basin_ro: return "basin-ro";
    }
    return "";
}

std::string_view maturity_model_title(MaturityModel m) {
    switch (m) {
    case MaturityModel::easy_ro: return "Easy%Ro";
    case MaturityModel::basin_ro: return "Basin%Ro";
    }
    return "";
}

std::optional<MaturityModel> maturity_model_from_name(std::string_view name) {
    std::string key(name);
    records::to_lower(key);
    for (MaturityModel m : MATURITY_MODELS)
        if (key == maturity_model_name(m)) return m;
    return std::nullopt;
}

const ReactionSet& reflectance_reactions(MaturityModel m) {
    // Built once, on first use, and never changed.
    static const ReactionSet easy = ReactionSet::ladder(
        EASY_RO_FREQUENCY_PER_S, EASY_RO_FIRST_ENERGY_KCAL, EASY_RO_ENERGY_STEP_KCAL,
        std::vector<double>(EASY_RO_WEIGHTS.begin(), EASY_RO_WEIGHTS.end()));
    // ln A with A in 1/Ma, to 1/s.
    static const ReactionSet basin = ReactionSet::ladder(
        std::exp(BASIN_RO_LN_FREQUENCY_PER_MA) / SECONDS_PER_MA, BASIN_RO_FIRST_ENERGY_KCAL,
        BASIN_RO_ENERGY_STEP_KCAL, std::vector<double>(BASIN_RO_FRACTIONS.begin(), BASIN_RO_FRACTIONS.end()));
    return m == MaturityModel::basin_ro ? basin : easy;
}

double reflectance_percent(MaturityModel m, double F) {
    if (m == MaturityModel::basin_ro) return BASIN_RO_RO0_PERCENT * std::exp(BASIN_RO_SLOPE * F);
    return easy_ro_percent(F);
}

}  // namespace wellsuite::thermal
