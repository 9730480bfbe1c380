#include "app/WarmUp.h"

#include <system_error>

#include "platform/render/TextWarmUp.h"

namespace vimo {

WarmUp::WarmUp() {
    try {
        thread_ = std::thread([] { warmUpText(); });
    } catch (const std::system_error&) {
        // No thread to spare: everything is set up on first use, as without this.
    }
}

void WarmUp::finish() {
    if (thread_.joinable()) thread_.join();
}

} // namespace vimo
