#pragma once
// Run-wide flags of the front end and the race: the livery choice, livery unlocks and a few markers.
// Class-wide: they live for the whole program run and survive scene changes.

class Globals {
public:
    static inline int selectedCar = 0;   // livery chosen in the menu, 0 to 4
    static inline bool hasCar1 = false;  // liveries 1 to 4 unlocked (livery 0 is always available)
    static inline bool hasCar2 = false;
    static inline bool hasCar3 = false;
    static inline bool hasCar4 = false;
    static inline bool reachedMaxSpeed = false;  // the player's car reached its top speed in this race
    static inline bool accelerating = false;     // the engine sound is in its accelerating phase
    static inline bool trafficWarmedUp = false;  // traffic models have been shown once
};
