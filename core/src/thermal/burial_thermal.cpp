#include "wellsuite/burial_thermal.hpp"

#include "wellsuite/dpfunc.hpp"

namespace wellsuite::thermal {

BurialPaths thermal_input(const analysis::BurialHistory& b) {
    const analysis::RunData& d = b.well;
    const int n = d.NU;
    BurialPaths h;
    h.age_Ma.resize(n + 1);
    h.depth_km.resize(n + 1);
    h.lith.assign(n + 1, 0);
    h.functions.resize(n + 1);
    for (int k = 0; k <= n; ++k) {
        h.age_Ma[k] = d.AGE[k];
        h.depth_km[k].resize(k + 1);
        for (int j = 0; j <= k; ++j) h.depth_km[k][j] = d.ZDEC(k, j);
    }
    for (int i = 1; i <= n; ++i) {
        h.lith[i] = d.LITH[i];
        const int f = d.IFUNC[i];
        const float par[2] = {d.FPAR(1, f), d.FPAR(2, f)};
        h.functions[i] = PorosityFunction(d.FTYPE[f], par);
    }
    return h;
}

}  // namespace wellsuite::thermal
