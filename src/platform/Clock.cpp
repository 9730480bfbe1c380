#include "platform/Clock.h"

namespace vimo {

Clock& clock() {
    static Clock c;
    return c;
}

} // namespace vimo
