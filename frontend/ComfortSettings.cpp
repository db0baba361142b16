/*
 * Moves the comfort settings between the save layer and the live ComfortOptions fields. load fills
 * the fields together; each setter updates one field, saves it and ends in stored, which flushes
 * and announces the change.
 */
#include "frontend/ComfortSettings.h"

#include "engine/platform/PreferenceStore.h"
#include "save/SaveGameManager.h"

namespace {

// These words are the stored format: load compares against them, so a word changed here but not
// there would read back as FULL.
std::string_view shakeText(CameraShake s) {
    switch (s) {
        case CameraShake::FULL:
            return "FULL";
        case CameraShake::REDUCED:
            return "REDUCED";
        case CameraShake::OFF:
            return "OFF";
    }
    return "FULL";
}

void stored(eng::World* world) {
    // A setting is kept even if the game is not closed the usual way.
    if (eng::PreferenceStore* store = eng::PreferenceStore::current()) store->flush();
    // Comes last, when the field and the store hold the new value, so whoever reacts reads the
    // current setting.
    ComfortOptions::changed(world);
}

}  // namespace

void ComfortSettings::load() {
    const std::string shake = SaveGameManager::getCameraShake();
    ComfortOptions::cameraShake = shake == "REDUCED" ? CameraShake::REDUCED
                                  : shake == "OFF"   ? CameraShake::OFF
                                                     : CameraShake::FULL;
    ComfortOptions::colourSafeHud = SaveGameManager::getColourSafeHud();
    ComfortOptions::largeHudText = SaveGameManager::getLargeHudText();
    ComfortOptions::batterySaver = SaveGameManager::getBatterySaver();
    // One announcement covers the four fields, made after they are filled; no world is given at
    // this point.
    ComfortOptions::changed(nullptr);
}

void ComfortSettings::setCameraShake(eng::World* world, CameraShake shake) {
    ComfortOptions::cameraShake = shake;
    SaveGameManager::saveCameraShake(shakeText(shake));
    stored(world);
}

void ComfortSettings::setColourSafeHud(eng::World* world, bool on) {
    ComfortOptions::colourSafeHud = on;
    SaveGameManager::saveColourSafeHud(on);
    stored(world);
}

void ComfortSettings::setLargeHudText(eng::World* world, bool on) {
    ComfortOptions::largeHudText = on;
    SaveGameManager::saveLargeHudText(on);
    stored(world);
}

void ComfortSettings::setBatterySaver(eng::World* world, bool on) {
    ComfortOptions::batterySaver = on;
    SaveGameManager::saveBatterySaver(on);
    stored(world);
}

CameraShake ComfortSettings::nextCameraShake(CameraShake shake) {
    switch (shake) {
        case CameraShake::FULL:
            return CameraShake::REDUCED;
        case CameraShake::REDUCED:
            return CameraShake::OFF;
        case CameraShake::OFF:
            return CameraShake::FULL;
    }
    // For a value outside the enumerators the cycle restarts at FULL.
    return CameraShake::FULL;
}
