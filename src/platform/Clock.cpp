/*
 * Answers clock() with the clock held by the current runtime.
 */
#include "platform/Clock.h"

#include "platform/Runtime.h"

namespace vimo {

Clock& clock() { return Runtime::current().clock(); }

} // namespace vimo
