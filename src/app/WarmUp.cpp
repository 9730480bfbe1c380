#include "app/WarmUp.h"

#include <system_error>

#include "platform/render/TextWarmUp.h"

namespace vimo {

WarmUp::WarmUp() {
    // Opening the text library maps a dozen libraries. Done on a helper thread it overlapped
    // the loading of the content, and on a virtual machine the two slowed each other down by
    // more than the overlap saved; so it is opened here, before any helper starts.
    openTextLibrary();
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
