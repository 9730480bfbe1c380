#pragma once
// Percent-encoding of address parts (RFC 3986): every byte but the unreserved characters
// (letters, digits, "-", ".", "_", "~") and those in `keep` becomes %XX, UTF-8 byte by byte.
#include <string>

namespace vimo {

std::string percentEncode(const std::string& text, const std::string& keep = "");
// The reverse; a '%' not followed by two hex digits stays as it is.
std::string percentDecode(const std::string& text);

} // namespace vimo
