/*
 * Holds the single slot table, built on first use.
 */
#include "engine/scene/Handle.h"

namespace eng {

SlotTable& SlotTable::instance() {
    static SlotTable table;
    return table;
}

}  // namespace eng
