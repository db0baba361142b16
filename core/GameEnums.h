#pragma once
// The game-wide enumerations, used by name in scene data and traces. Values are numbered from 0 in
// the order given; several members exist for kinds of race the game never selects.
#include "engine/scene/FieldCodec.h"

// Phase of the race: MAIN_MENU before any race, STARTING during the countdown, RUNNING while driving
// (also while the race is paused: the pause is the race screen's own flag and a frozen clock), FINISHED
// once the run has ended (crash, results). PAUSED and CONTINUE are never entered. Changed only through
// GameStateManager::changeState.
ENG_ENUM(GameState, MAIN_MENU, PAUSED, RUNNING, STARTING, FINISHED, CONTINUE)
// Kind of race; every race is a SPRINT.
ENG_ENUM(GameMode, SPRINT, TIME_ATTACK, RELAX, DAILY, POLICE)
// Location; the menu offers SUBURB and DESERT.
ENG_ENUM(Level, SUBURB, DESERT, SNOW, CITY_NIGHT, RAINY)
// One-way (tek yon) or two-way (cift yon) road; every race is one-way.
ENG_ENUM(DifficultyMode, TEK_YON, CIFT_YON)
// State of the player's car: GOING while contacts count, CRASHED after a crash, BLINKING for the three
// seconds after a continue. Changed only through GameStateManager::changeState.
ENG_ENUM(CarState, BLINKING, CRASHED, GOING)
// Kind of light contact the player's car is in: TINY_HIT for half a second after a rear contact,
// TINY_HIT_SIDE while a side contact lasts; TINY_HIT_FROM_BACK and TINY_HIT_TO_BACK are never entered.
ENG_ENUM(CarHitState, NONE, TINY_HIT, TINY_HIT_SIDE, TINY_HIT_FROM_BACK, TINY_HIT_TO_BACK)
// State of a pursued car; there is none in this game, so it stays IDLE.
ENG_ENUM(PoliceState, IDLE, ACTIVE, DEAD)
// Behaviour of a computer-driven racer; unused.
ENG_ENUM(AIRandomState, NONE, START, GOING_RIGHT, GOING_LEFT, START_LEFT, START_RIGHT)
// Steering scheme chosen in the options.
ENG_ENUM(ControllerMode, ANALOG, DIGITAL, WHEEL)
// Acceleration scheme chosen in the options.
ENG_ENUM(AccelerationMode, MANUAL, AUTO)
// Graphics quality; LOW in every run.
ENG_ENUM(GfxQuality, LOW, HIGH)
// Camera view; the race is always seen through the chase camera.
ENG_ENUM(CameraAngle, THIRD_PERSON, FIRST_PERSON)
