#pragma once
// URLRequest: the address given to URLLoader.load and navigateToURL.
#include <string>

namespace vimo {

struct URLRequest {
    URLRequest() = default;
    URLRequest(std::string url) : url(std::move(url)) {}  // NOLINT: implicit, as the platform's constructor
    std::string url;
};

} // namespace vimo
