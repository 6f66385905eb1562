// A child pitching the tent in level 1: it waits for what the scene shows, then taps and drags where the
// scene shows the things to touch (it reads the places of the level's nodes, as a child sees them). Each
// stage returns true when the level went on as the child expected.
#pragma once

#include <functional>
#include <string>

#include "runtime/base/Types.h"
#include "tests/levels/LevelSession.h"

class Phase1_makeTentView;
namespace cf {
class Node;
}

namespace levels_test {

class TentChild {
  public:
    explicit TentChild(LevelSession& session) : s_(session) {}

    /// The level now running, or nullptr.
    Phase1_makeTentView* level() const;
    /// Steps until `done` holds (true) or `maxSeconds` passed (false).
    bool waitUntil(const std::function<bool()>& done, double maxSeconds);

    /// Waits for the colour popup to stand open and taps tent `colour` (1-4).
    bool chooseColour(int colour);
    /// Taps the rolled tent twice where the ring shows, then the unrolled tent: the cloth panel opens.
    bool unroll();
    /// Waits for handle k (0-3) at its place on the left and drags it to its corner.
    bool placeHandle(int k);
    /// Grabs handle k and lets go half way to its corner; true when it flew back and waits again.
    bool dropHandleShort(int k);
    /// Waits for nail k and drags it into its loop.
    bool placeNail(int k);
    /// Waits for the hammer (and the touches after the last strike) and drags it onto nail k.
    bool strikeNail(int k);
    /// Waits until the tent can be swiped and swipes it up once.
    bool liftTent();
    /// Waits for the bedding and drags it into the tent.
    bool bringBedding();
    /// Taps the flag at the tent; waits for the painting panel and its brush list.
    bool openFlag();
    /// Taps brush n (1-10) in the list.
    bool pickBrush(int n);
    /// One stroke across the flag, `dy` above its middle.
    void paintAcrossFlag(float dy);
    /// Presses the done button.
    bool pressDone();

    /// Everything from the colour choice to the open painting panel.
    bool playToThePaintingPanel(int colour);

    /// When set, stages write screenshots named prefix + stage + ".png".
    std::string screenshotPrefix;

    /// Taps / drags at design points, letting the ends of the touches arrive.
    void tapAt(cf::Vec2 p);
    void dragFinger(cf::Vec2 from, cf::Vec2 to, double seconds = 0.5);

  private:
    bool near(const cf::Node* node, cf::Vec2 place) const;
    void shot(const std::string& stage);

    LevelSession& s_;
};

}  // namespace levels_test
