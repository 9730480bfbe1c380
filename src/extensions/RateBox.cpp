/*
 * Gives static access to this run's installed rating kit; create() stores the settings and calls
 * created() only when a kit is installed.
 */
#include "extensions/RateBox.h"

#include "extensions/Extensions.h"

namespace vimo {

bool RateBox::isSupported() { return Extensions::current().rateBox != nullptr; }

void RateBox::create(const Settings& s) {
    if (RateBox* box = rateBox()) {
        box->settings = s;
        box->created();
    }
}

RateBox* RateBox::rateBox() { return Extensions::current().rateBox.get(); }

void RateBox::install(std::shared_ptr<RateBox> prompt) { Extensions::current().rateBox = std::move(prompt); }

} // namespace vimo
