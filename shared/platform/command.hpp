// The command interpreter.
#pragma once

#include <string_view>

namespace platform {

// Runs one command text through the interpreter named by COMSPEC (given the
// arguments "-c" and the text), else /bin/sh -c, and waits for it. The
// console is flushed first. The command's own outcome is not examined.
void run_command(std::string_view command);

}  // namespace platform
