// A child at the campfire night of level 7: it waits for what the scene shows, then taps and drags where the
// scene shows the things to touch (it reads the places of the level's nodes and maps them to the screen, so
// it also hits them while the scene is zoomed). Each stage returns true when the level went on as the child
// expected.
#pragma once

#include <functional>
#include <string>

#include "runtime/base/Types.h"
#include "tests/levels/LevelSession.h"

class Phase8_nightParty;
namespace cf {
class Node;
}

namespace levels_test {

class NightPartyChild {
  public:
    explicit NightPartyChild(LevelSession& session) : s_(session) {}

    /// The level now running, or nullptr.
    Phase8_nightParty* level() const;
    /// Steps until `done` holds (true) or `maxSeconds` passed (false).
    bool waitUntil(const std::function<bool()>& done, double maxSeconds);

    /// The screen point of a point of the level layer (the layer may be zoomed or shifted).
    cf::Vec2 screen(cf::Vec2 layerPoint) const;
    /// Where `node` is shown: the centre of its box, on the screen.
    cf::Vec2 shown(const cf::Node* node) const;

    /// Finger on the screen: down, moves along a line one step each, up.
    void down(cf::Vec2 p);
    void moveTo(cf::Vec2 p, int steps = 1);
    void up();
    void tapAt(cf::Vec2 p);

    /// Waits for branch i (1-5) to lie still and drags it onto the pile.
    bool branchToPile(int i);
    /// Grabs branch i and lets it go half way to the pile; true when it flew back and waits again.
    bool branchShortOfPile(int i);
    /// Takes the rake and scrapes the middle in strokes of `movesPerStroke` moves until the soil shows.
    bool rakeThePit(int movesPerStroke = 40);
    /// Drags branch i from the pile into the pit.
    bool branchToPit(int i);
    /// Drags stone i to its ring slot (the slot the ring hint shows).
    bool stoneToRing(int i);
    /// Waits for the zoom and the touches, then lays fire stick 1 onto the wood.
    bool fireStickOnWood();
    /// Takes fire stick 2 and rubs it against the first for `seconds` (releasing in between when asked).
    bool rubSticks(double seconds);
    /// Everything from the first branch to the burning fire.
    bool buildTheFire();

    /// Waits for the bag, swipes across its top and taps it open.
    bool openTheBag();
    /// Takes the roasting stick for marshmallow k (1-4), picks it up and holds it over the fire (reached in
    /// `movesToFire` moves from the pick-up).
    bool pickUpAndRoast(int k, int movesToFire = 15);
    /// The same without waiting for the stick to lie still at home first.
    bool takeStickAndRoast(int k, int movesToFire = 15);
    /// Holds still until the status label shows `text` (at most `maxSeconds`).
    bool holdUntilLabel(const std::string& text, double maxSeconds);
    /// Carries the marshmallow from the fire to child marker m (1-4) and lets go; true when it was eaten.
    bool feedMarker(int m);
    /// Roasts marshmallow k to "Ready" and feeds it at marker m.
    bool roastAndFeed(int k, int m);
    /// Roasts marshmallow k and keeps it over the fire until it falls off; lets go.
    bool letItBurn(int k);
    /// Waits for the bucket, drags it to the fire; true when it pours.
    bool pourTheBucket();

    /// When set, stages write screenshots named prefix + stage + ".png".
    std::string screenshotPrefix;
    void shot(const std::string& stage);

  private:
    bool lyingStill(const cf::Node* node, cf::Vec2 layerPoint) const;
    /// Drags from `from` to `to` (layer points) in `steps` moves and lets go.
    void dragLayer(cf::Vec2 from, cf::Vec2 to, int steps = 20);

    LevelSession& s_;
    cf::Vec2 finger_;
};

}  // namespace levels_test
