#include "extensions/RateBox.h"

namespace vimo {

namespace {
std::shared_ptr<RateBox>& installed() {
    static std::shared_ptr<RateBox> s;
    return s;
}
} // namespace

bool RateBox::isSupported() { return installed() != nullptr; }
void RateBox::create(const Settings& s) {
    if (installed()) installed()->settings = s;
}
RateBox* RateBox::rateBox() { return installed().get(); }
void RateBox::install(std::shared_ptr<RateBox> prompt) { installed() = std::move(prompt); }

} // namespace vimo
