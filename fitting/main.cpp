// phidz: depth-porosity functions fitted to the measurements of one well
// after another.
#include <array>
#include <string>

#include "fitting/fitout.hpp"
#include "fitting/readers.hpp"
#include "fitting/regress.hpp"
#include "shared/device.hpp"
#include "shared/dpfunc.hpp"
#include "shared/dialogue.hpp"
#include "shared/finish.hpp"
#include "shared/help.hpp"
#include "shared/params.hpp"
#include "shared/platform/runtime.hpp"
#include "shared/session.hpp"

namespace {

// One banner line: the text between two double vertical lines (code 186).
std::string boxed(const std::string& text) { return "\xBA" + core::pad(text, 60) + "\xBA"; }

const std::array<std::string, 15> BANNER = {
    "\xC9" + std::string(60, '\xCD') + "\xBB",
    boxed(std::string(10, ' ') + "Calculation of depth-porosity function"),
    boxed(std::string(10, ' ') + std::string(38, '\xC4')),
    boxed(""),
    boxed("  Program PHIDZ  -- Version 3.00           31 January 1989  "),
    boxed(""),
    boxed("  wellsuite: porosity-depth functions fitted to the"),
    boxed("  measurements of a well"),
    boxed("  Free software under the MIT licence (file LICENSE)"),
    boxed(""),
    boxed("  Copyright (c) The wellsuite authors"),
    boxed("  Documentation: the help file PHIDZ.HLP, offered"),
    boxed("  below, and README.md of the wellsuite sources"),
    boxed("  (file formats, scripted runs, stop codes)"),
    "\xC8" + std::string(60, '\xCD') + "\xBC",
};

// The report of a well stays connected until the next well opens its own
// report, or until FINISH.
const core::ProgramText PROGRAM{" -- program PHIDZ", BANNER.data(), 15, true};

void run() {
    core::reset_device("PHIDZ");
    core::open_error_log();
    core::start_screen(PROGRAM);
    if (core::documentation_wanted(PROGRAM)) core::RDHLPP();
    core::parameter_screen();

    // The lithology table lives until the program ends.
    static core::Lithology lit;
    core::RDPARP(lit);

    do {
        core::files_screen();
        core::open_report(PROGRAM);
        // Lithology file, depth-porosity file, default scoring, fits and fit report of this well.
        static float RTH = 0.0f, WDEPTH = 0.0f;
        static std::string WELLNM, LITFIL, DPOFIL;
        static fitting::FitResults fit;
        fitting::RDLITH(lit.NLT, lit.LITNAM, RTH, WDEPTH, WELLNM);
        LITFIL = core::device().INFIL;
        fitting::READDP(lit.NLT, lit.LITNAM, RTH, WDEPTH, WELLNM);
        DPOFIL = core::device().INFIL;
        fitting::score_defaults(lit, fit);
        fitting::WLSLIN(lit.NLT, fit);
        fitting::FITOUT(lit.NLT, fit, lit, core::FTNAME, LITFIL, DPOFIL);

        core::ready_message();
    } while (core::another_file(PROGRAM));
    core::FINISH();
}

}  // namespace

int main() { return platform::run_program("phidz", run); }
