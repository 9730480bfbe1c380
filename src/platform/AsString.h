#pragma once
// Number and string conversions as the platform's scripts print and read them.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace vimo {

// Whole numbers without a decimal point, others in the shortest exact form; NaN, Infinity.
inline std::string numberToString(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Without the ASCII white space (space, tab, CR, LF) at both ends.
inline std::string_view trimAscii(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// ASCII lower case (the OS description is ASCII).
inline std::string toLowerAscii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace vimo
