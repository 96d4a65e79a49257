// sedhis: burial and subsidence analysis of one well after another.
#include <array>
#include <string>

#include "analysis/burtab.hpp"
#include "analysis/decomp.hpp"
#include "analysis/defaults.hpp"
#include "analysis/parcom.hpp"
#include "analysis/rddata.hpp"
#include "analysis/rundata.hpp"
#include "shared/device.hpp"
#include "shared/dialogue.hpp"
#include "shared/dpfunc.hpp"
#include "shared/finish.hpp"
#include "shared/help.hpp"
#include "shared/params.hpp"
#include "shared/platform/runtime.hpp"
#include "shared/session.hpp"

namespace {

// One banner line: the text between two double vertical lines (code 186).
std::string boxed(const std::string& text) { return "\xBA" + core::pad(text, 60) + "\xBA"; }

const std::array<std::string, 14> BANNER = {
    "\xC9" + std::string(60, '\xCD') + "\xBB",
    boxed(std::string(14, ' ') + "Burial and subsidence analysis"),
    boxed(std::string(14, ' ') + std::string(30, '\xC4')),
    boxed(""),
    boxed("  Program SEDHIS  -- Version 3.00          31 January 1989  "),
    boxed(""),
    boxed("  wellsuite: burial history of a well in a basin"),
    boxed("  Free software under the MIT licence (file LICENSE)"),
    boxed(""),
    boxed("  Copyright (c) The wellsuite authors"),
    boxed("  Documentation: the help file SEDHIS.HLP, offered"),
    boxed("  below, and README.md of the wellsuite sources"),
    boxed("  (file formats, scripted runs, stop codes)"),
    "\xC8" + std::string(60, '\xCD') + "\xBC",
};

const core::ProgramText PROGRAM{" -- program SEDHIS", BANNER.data(), 14, false};

void run() {
    core::reset_device("SEDHIS");
    core::open_error_log();
    core::start_screen(PROGRAM);
    if (core::documentation_wanted(PROGRAM)) core::RDHLPS();
    core::parameter_screen();

    // The lithology table lives until the program ends.
    static core::Lithology lit;
    analysis::RunData& run = analysis::rundata();
    core::RDPARS(lit, run.RHOW, run.RHOM);

    core::FileDevice& dev = core::device();
    do {
        core::files_screen();
        core::open_report(PROGRAM);
        // Run file, default resolution, computations and result pages of this well.
        std::string wellnm;
        analysis::PlotScale pscale{};
        analysis::RDDATA(lit.NLT, lit.LITNAM, core::FTNAME, wellnm, pscale);
        analysis::resolve_defaults(lit, run);
        analysis::PARCOM(lit.LITNAM, core::FTNAME);
        analysis::DECOMP(1.0e-5f);
        analysis::load_correction();
        analysis::BURTAB();

        // Report tail: printer code 3 then printer code 2 in one record.
        core::report(dev.printer_code(3) + dev.printer_code(2));
        dev.out.close_keep();
        core::ready_message();
    } while (core::another_file(PROGRAM));
    core::FINISH();
}

}  // namespace

int main() { return platform::run_program("sedhis", run); }
