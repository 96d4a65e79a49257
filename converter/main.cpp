// newform old-file-name new-file-name: converts an old-layout run file.
#include <string>
#include <vector>

#include "converter/newform.hpp"
#include "shared/platform/runtime.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const std::string cmdlin = converter::command_line(args);
    return platform::run_program("newform", [&] { converter::NEWFORM(cmdlin); });
}
