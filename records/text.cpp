#include "records/text.hpp"

namespace records {

std::string pad(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
}

std::string trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    return std::string(trim_right(s.substr(first)));
}

// Only the 26 ASCII letters change: code page 437 bytes above 127 stay.
int to_upper(std::string& s) {
    int n = 0;
    for (char& c : s)
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            ++n;
        }
    return n;
}

std::string upper_case(std::string_view s) {
    std::string out(s);
    to_upper(out);
    return out;
}

int to_lower(std::string& s) {
    int n = 0;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            ++n;
        }
    return n;
}

}  // namespace records
