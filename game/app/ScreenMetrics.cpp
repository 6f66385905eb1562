/*
 * Matches the frame against a short table of exact phone sizes and merges the resulting flags and
 * shifts into the game state. classifyFrame touches no state itself, and a frame without a match
 * yields all zeros.
 */
#include "game/app/ScreenMetrics.h"

#include "game/app/GameState.h"

namespace {

struct PhoneFrame {
    float width, height;  // landscape pixels
    bool small;           // isIphone
    bool wide;            // isIphone5 and the 44-unit shift
    bool large;           // isIphone6
};

// The frame list is tested before anything else, so 1136 x 640 is a wide phone although it is large.
constexpr PhoneFrame kPhoneFrames[] = {
    {480, 320, true, false, false},  {960, 640, true, false, false}, {568, 320, false, true, false},
    {1136, 640, false, true, false}, {1334, 750, false, true, true}, {2208, 1242, false, true, true},
};

}  // namespace

ScreenClass classifyFrame(cf::Size frame) {
    bool landscape = frame.width > frame.height;
    ScreenClass out;
    for (const PhoneFrame& f : kPhoneFrames) {
        // Portrait compares with the sides swapped: 640 x 1136 matches the 1136 x 640 row and
        // gives isIphone5 = 1, I5_Height = 44 and I5_Width = 0.
        bool match = landscape ? (frame.width == f.width && frame.height == f.height)
                               : (frame.width == f.height && frame.height == f.width);
        if (!match) continue;
        if (f.small) out.isIphone = 1;
        if (f.wide) {
            out.isIphone5 = 1;
            (landscape ? out.I5_Width : out.I5_Height) = kWidePhoneShift;
        }
        if (f.large) out.isIphone6 = 1;
        break;
    }
    return out;
}

void applyScreenClass(const ScreenClass& screen, GameState& state) {
    if (screen.isIphone) state.isIphone = 1;
    if (screen.isIphone5) state.isIphone5 = 1;
    if (screen.isIphone6) state.isIphone6 = 1;
    // A zero shift is skipped too, so it leaves an earlier shift in place.
    if (screen.I5_Width) state.I5_Width = screen.I5_Width;
    if (screen.I5_Height) state.I5_Height = screen.I5_Height;
}
