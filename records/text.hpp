// Text helpers of the fixed-length, blank-padded texts of the records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace records {

// s cut or blank-padded to n characters.
std::string pad(std::string_view s, std::size_t n);

// s without trailing blanks. Inline: the readers and the result pages trim
// a short name or record for each value.
inline std::string_view trim_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// s without leading and trailing blanks.
std::string trim(std::string_view s);

// s with the letters a-z made upper case (other bytes unchanged). Returns the
// number of characters changed.
int to_upper(std::string& s);

// A copy of s with the letters a-z made upper case.
std::string upper_case(std::string_view s);

// s with the letters A-Z made lower case. Returns the number changed.
int to_lower(std::string& s);

}  // namespace records
