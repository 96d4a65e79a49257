// sedplot: burial-history and depth-porosity figures and tables of a well,
// without a dialogue.
#include <iostream>
#include <string>
#include <vector>

#include "plotting/cli.hpp"
#include "shared/platform/runtime.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return plotting::sedplot(args, std::cout, std::cerr);
    } catch (const platform::RunTimeError& e) {
        std::cerr << "sedplot: " << e.what() << "\n";
        return 1;
    }
}
