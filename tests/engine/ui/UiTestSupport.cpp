/*
 * Registers the probe's bump as an operation that onClick lists can name.
 */
#include "UiTestSupport.h"

namespace eng::test {

ENG_COMPONENT(UiEventProbe) {
    t.operation("bump", &UiEventProbe::bump);
}

}  // namespace eng::test
