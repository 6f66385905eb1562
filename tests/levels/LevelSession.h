// A headless game with the menus and the levels registered, and readers for its event log: the base of the
// level tests and of the scripted children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/scene/Director.h"
#include "runtime/scene/Layer.h"
#include "tests/support/GameTestSession.h"

namespace levels_test {

using test_support::Event;

/// One node of the running scene as the node dump shows it.
struct SeenNode {
    std::string cls;
    std::string texture;  // asset name, "" for none
    std::string text;     // labels
    int tag = -1;
    bool visible = true;  // the node and all its ancestors
    int opacity = 255;
    cf::Rect worldBox;
    cf::Vec2 centre() const { return {worldBox.getMidX(), worldBox.getMidY()}; }
};

class LevelSession : public test_support::GameTestSession {
  public:
    /// A fresh data directory per session (the store starts empty) and the generated asset pack.
    /// `frame` is the window in pixels (a wide phone frame shifts the levels by I5_Width).
    /// `assetsDir` "" is the generated pack. The menus and the levels are registered.
    explicit LevelSession(const std::string& name, uint64_t seed = 7, cf::Size frame = {1024, 768},
                          const std::string& assetsDir = "");
    ~LevelSession() override;

    /// Launches the game (title screen first) and lets it run `seconds`.
    void launch(double seconds = 1.0) { GameTestSession::launch(seconds); }
    /// Title screen -> level list -> swipes to level `level`'s page and taps it, as a child does; waits
    /// until the level's scene runs.
    void playFromTitle(int level);
    /// Launches the game as `campfire --scene NAME` does: the named scene instead of the title screen.
    /// Fails the test when the name is unknown.
    void launchScene(const std::string& name, double seconds = 0.1);
    /// Launches and puts a new scene of the level straight on screen (for tests of one behaviour).
    template <class T>
    T* open() {
        launch(0.1);
        director().replaceScene(T::scene());
        driver().step();
        return layer<T>();
    }

    /// The files of the effect.play events since `from`, in order.
    std::vector<std::string> effects(size_t from = 0) const;
    /// The values stored under `key` since `from`, in order.
    std::vector<double> stored(const std::string& key, size_t from = 0) const;
    /// Log lines that report a missing file.
    std::vector<std::string> missingFiles() const;

    /// The running scene's nodes, depth first in drawing order, read from the driver's node dump: what a
    /// child sees on the screen.
    std::vector<SeenNode> look();
    /// The first visible node showing `texture`, or nullptr.
    static const SeenNode* find(const std::vector<SeenNode>& seen, const std::string& texture);

    /// When true (the default) the session fails the running test at its end if any file was missing: every
    /// file the levels name must be in the pack.
    bool expectAllFiles = true;

    /// Writes what the screen shows as PNG into level-screens/ in the working directory; returns the path (""
    /// when it failed).
    std::string screenshot(const std::string& name);
};

/// Centre of a node's box in world (design) coordinates.
cf::Vec2 worldCentre(const cf::Node* node);

}  // namespace levels_test
