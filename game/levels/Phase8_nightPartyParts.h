// Places, repeat counts and the pulse that the three source files of the night party share. Every point is
// a design point of the level layer.
#pragma once

#include <array>

#include "runtime/base/Types.h"

namespace cf {
class ActionInterval;
}

namespace night_parts {

/// A pulse repeated this often lasts for ever in practice (one pulse takes 1 s).
inline constexpr unsigned kLongPulse = 2000000;
/// The roasting stick's pulse after the bag is emptied.
inline constexpr unsigned kStickPulse = 20000000;
/// Sweeps of the hand hints (the rubbing hint and the swipe over the bag).
inline constexpr int kHintRepeats = 100000000;

/// The pile at the bottom right, and the branches' slots and angles on it.
inline constexpr cf::Vec2 kPile{860, 185};
inline constexpr std::array<cf::Vec2, 5> kPileSlots = {
    {{885, 170}, {885, 200}, {885, 230}, {915, 190}, {835, 210}}};
inline constexpr std::array<float, 5> kPileAngles = {-90, -120, -70, -70, -90};
/// The branches on the ground where the level starts.
inline constexpr std::array<cf::Vec2, 5> kGroundPoints = {
    {{365, 410}, {200, 165}, {395, 240}, {615, 345}, {684, 230}}};
/// The pit and the branches' slots and angles in it.
inline constexpr cf::Vec2 kPit{530, 315};
inline constexpr std::array<cf::Vec2, 5> kPitSlots = {
    {{537, 400}, {490, 387}, {575, 390}, {497, 362}, {560, 355}}};
inline constexpr std::array<float, 5> kPitAngles = {0, 40, -30, 30, -5};
/// The stones where they lie, and their ring slots around the pit.
inline constexpr std::array<cf::Vec2, 5> kStonePoints = {
    {{555, 495}, {390, 155}, {590, 140}, {825, 300}, {725, 455}}};
inline constexpr std::array<cf::Vec2, 5> kRingSlots = {
    {{670, 323}, {395, 330}, {430, 280}, {515, 270}, {600, 282}}};
/// The rake at rest, and where its tip marker waits.
inline constexpr cf::Vec2 kRakeHome{420, 500};
inline constexpr cf::Vec2 kRakeTipHome{420, 400};
/// The fire sticks at rest, the wood they are laid on, and the rub spot.
inline constexpr std::array<cf::Vec2, 2> kFireStickHomes = {{{705, 230}, {635, 190}}};
inline constexpr cf::Vec2 kWoodSpot{535, 340};
inline constexpr cf::Vec2 kFireStickOnWood{535, 420};
inline constexpr cf::Vec2 kRubSpot{535, 360};
inline constexpr cf::Vec2 kFireBurst{535, 382};
/// The fire, the bag and its top, the marshmallows' landing points.
inline constexpr cf::Vec2 kFire{535, 480};
inline constexpr cf::Vec2 kBagAt{860, 230};
inline constexpr cf::Vec2 kBagTop{860, 290};
inline constexpr std::array<cf::Vec2, 4> kLandingPoints = {{{690, 175}, {750, 195}, {760, 160}, {790, 185}}};
/// Where the roasting stick and the marshmallow on its tip rest.
inline constexpr cf::Vec2 kStickHome{860, 230};
inline constexpr cf::Vec2 kStickTipHome{835, 263};
/// The child markers 1-4 (above girl2, boy2, girl1, boy1).
inline constexpr std::array<cf::Vec2, 4> kKidMarkerPoints = {
    {{280, 520}, {430, 610}, {640, 600}, {775, 520}}};
/// The bucket at rest and where it pours.
inline constexpr cf::Vec2 kBucketHome{860, 230};
inline constexpr cf::Vec2 kBucketWaterHome{865, 275};
inline constexpr cf::Vec2 kPourSpot{600, 480};

/// Scale to 0.9 s in 0.5 s, then back to s in 0.5 s.
cf::ActionInterval* pulse(float s);

}  // namespace night_parts
