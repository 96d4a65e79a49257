// The yardstick of the whole-run benchmarks: an ordinary C++ program that
// only reads its standard input line by line, built with the programs'
// compiler options and linked the compiler's default way (libstdc++, libgcc_s
// and the C library shared; bench/CMakeLists.txt).
#include <iostream>
#include <string>

int main() {
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(std::cin, line)) bytes += line.size();
    return bytes == std::string::npos ? 1 : 0;
}
