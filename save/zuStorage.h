#pragma once
// The four storage units of the game, created together the first time any of them is used. Only
// `persistent` is used by the save layers; "settings" and "statistics" load their indexes like any
// persistent unit, and `temporary` lives in memory only.
#include "save/StorageUnit.h"

class zuStorage {
public:
    static StorageUnit& settings();    // "settings", persistent
    static StorageUnit& statistics();  // "statistics", persistent
    static StorageUnit& persistent();  // "persistent", persistent
    static StorageUnit& temporary();   // "temporary", memory only

    // Drops the four units; the next use creates them again from the current preference store. The
    // program starts with no units, so this is only needed when the store is replaced (a restart in a test).
    static void reset();
};
