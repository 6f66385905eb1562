// The settings panel: folding out and in with its delayed enable, row mode, the sound toggle, sharing with
// its capture and pause, the message registration, hiding and the menu button.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/components/SettingPanel.h"
#include "runtime/action/ActionManager.h"
#include "runtime/render/Image.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Layer.h"
#include "runtime/scene/Menu.h"
#include "tests/components/ComponentSession.h"
#include "tests/components/TestLevels.h"

using components_test::ComponentSession;
using components_test::PausingLevel;
using components_test::PlainLevel;

namespace {

// World position of the gear in the normal layout. It does not hold on wide phones, where the gear
// moves and the tap point has to be worked out from the item.
const cf::Vec2 kGear{79, 711};
// The host's message as a script line. The method name in it must match the one the panel
// registers with the bridge, otherwise the message reaches no panel.
constexpr const char* kResume = R"(message {"calling_method_name": "ChangeLabelSelector"})";

// Item positions are relative to panelMenu while the driver taps in world coordinates, so a raw
// item position would miss the button.
cf::Vec2 worldOf(SettingPanel* panel, cf::MenuItemImage* item) {
    return panel->panelMenu->convertToWorldSpace(item->getPosition());
}

// Taps where the item is at this moment. The panel has to be unfolded first, because folded
// buttons all lie at the gear's position and are disabled. The extra step lets the tap take effect
// before the caller checks anything.
void tapItem(ComponentSession& s, SettingPanel* panel, cf::MenuItemImage* item) {
    cf::Vec2 p = worldOf(panel, item);
    s.driver().tap(p.x, p.y);
    s.driver().step();
}

// Covers the three folding buttons only; the gear has its own enabled state and is checked
// separately.
bool buttonsEnabled(SettingPanel* p) {
    return p->menuItem->isEnabled() && p->soundItem->isEnabled() && p->shareItem->isEnabled();
}
// Not the negation of buttonsEnabled: if just one or two buttons are enabled, both helpers return
// false, so a mixed state fails either check.
bool buttonsDisabled(SettingPanel* p) {
    return !p->menuItem->isEnabled() && !p->soundItem->isEnabled() && !p->shareItem->isEnabled();
}

/// Opens the panel with a gear tap and waits until the buttons react.
void openPanel(ComponentSession& s, SettingPanel* panel) {
    // The gear toggles, so this expects a closed panel. The wait of 1.2 covers the enable delay of
    // 1.0 in the default mode, but not the 2.0 of a gear tap in row mode. A failed ASSERT here
    // leaves only this helper, and the calling test runs on.
    s.driver().tap(kGear.x, kGear.y);
    s.driver().wait(1.2);
    ASSERT_TRUE(buttonsEnabled(panel));
}

// Gives an empty string when the sprite or its texture is missing, so a lost image shows up as a
// failed comparison and not as a crash.
std::string imageOf(cf::MenuItemImage* item, bool pressed) {
    cf::Sprite* sprite = pressed ? item->getSelectedImage() : item->getNormalImage();
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

}  // namespace

TEST(SettingPanel, CreationRegistersTheNewestPanelOnly) {
    ComponentSession s("panel-register");
    PlainLevel* first = s.enter<PlainLevel>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.state().btn_satting_panel10, first->settingPanel());
    EXPECT_TRUE(s.app().bridge().isRegistered("ChangeLabelSelector"));
    EXPECT_EQ(s.app().bridge().registrationCount(), 1u);
    // A second level: the earlier panel's entry goes, and it leaves none behind when it dies.
    PlainLevel* second = s.enter<PlainLevel>();
    ASSERT_NE(second, first);
    // Gives the replaced level time to go away. The count must still be 1 afterwards: 2 would mean
    // a leftover entry of the first panel, 0 that its end removed the entry of the new one.
    s.driver().steps(2);
    EXPECT_EQ(s.app().bridge().registrationCount(), 1u);
    SettingPanel* panel = second->settingPanel();
    EXPECT_EQ(panel->isOpen, 0);
    EXPECT_EQ(panel->openMode, 1);
    EXPECT_TRUE(buttonsDisabled(panel));
    EXPECT_TRUE(panel->settingItem->isEnabled());
    // The gear sits in the top-left corner and is drawn above the three buttons.
    cf::Vec2 gear = worldOf(panel, panel->settingItem);
    EXPECT_FLOAT_EQ(gear.x, 79);
    EXPECT_FLOAT_EQ(gear.y, 711);
    // Children at the same z order are drawn in list order, so the last one ends up on top and
    // covers the buttons folded beneath it.
    EXPECT_EQ(panel->panelMenu->getChildren().back(), panel->settingItem);
    // Leaving for level selection takes the last entry along; a late message is dropped, nothing breaks.
    second->onBackKey();
    s.driver().steps(3);
    EXPECT_EQ(s.app().bridge().registrationCount(), 0u);
    // There is no expectation after this message; the test passes if handling it with no panel
    // registered does not crash.
    s.script(kResume);
    s.driver().step();
}

TEST(SettingPanel, GearFoldsOutAndEnablesAfterTheDelay) {
    ComponentSession s("panel-gear");
    SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
    size_t from = s.mark();
    s.driver().tap(kGear.x, kGear.y);
    s.driver().step();
    EXPECT_EQ(panel->isOpen, 1);
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
    // The checks at about 0.9 and 1.1 enclose the enable delay of one second.
    s.driver().wait(0.9);
    EXPECT_TRUE(buttonsDisabled(panel));
    s.driver().wait(0.2);
    EXPECT_TRUE(buttonsEnabled(panel));
    // Column under the gear with 10, 20 and 30 units of extra spacing.
    cf::MenuItemImage* buttons[] = {panel->menuItem, panel->soundItem, panel->shareItem};
    for (int i = 1; i <= 3; ++i) {
        cf::MenuItemImage* b = buttons[i - 1];
        EXPECT_FLOAT_EQ(b->getPositionX(), 199) << i;
        // Both the gap and the height grow with i, so the buttons are evenly spaced. With a height
        // of 80 the offsets are 90, 180 and 270, giving y 621, 531 and 441. The height comes from
        // the bounding box and therefore includes the button's scale.
        EXPECT_NEAR(b->getPositionY(), 711 - (10 * i + i * b->boundingBox().size.height), 1e-3) << i;
    }
}

TEST(SettingPanel, GearTwiceWithinASecondStaysDisabled) {
    ComponentSession s("panel-twice");
    SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
    size_t from = s.mark();
    s.driver().tap(kGear.x, kGear.y);
    // The second tap comes before the first one's enable is due at 1.0. The long wait after it
    // runs far beyond that time, so an enable left pending by the first tap would show up as
    // enabled buttons on a closed panel.
    s.driver().wait(0.5);
    s.driver().tap(kGear.x, kGear.y);
    s.driver().wait(3.0);
    EXPECT_EQ(panel->isOpen, 0);
    EXPECT_TRUE(buttonsDisabled(panel));
    // Each click stops the one before it.
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 2u);
    // A lower bound is enough here: the second click has to stop the first, and further stops do
    // no harm.
    EXPECT_GE(s.count("effect.stop", "", from), 1u);
    for (cf::MenuItemImage* b : {panel->menuItem, panel->soundItem, panel->shareItem}) {
        // All three are back at the gear's own position, which is the folded state.
        EXPECT_FLOAT_EQ(b->getPositionX(), 199);
        EXPECT_FLOAT_EQ(b->getPositionY(), 711);
    }
}

// Only a gear tap in row mode takes two seconds. Opening through OpenSettingPanel takes one second
// in both modes, as does a gear tap in column mode.
TEST(SettingPanel, EnableDelayByModeAndWayOfOpening) {
    struct Case {
        int openMode;
        bool byOpenSettingPanel;
        double delay;
    } cases[] = {{1, false, 1.0}, {0, false, 2.0}, {0, true, 1.0}, {1, true, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.openMode << " open " << c.byOpenSettingPanel);
        ComponentSession s("panel-mode");
        SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
        // Set after the panel is built and before it opens, so the mode has to be read at opening
        // time.
        panel->openMode = c.openMode;
        if (c.byOpenSettingPanel) {
            panel->OpenSettingPanel();
        } else {
            s.driver().tap(kGear.x, kGear.y);
        }
        s.driver().step();
        EXPECT_EQ(panel->isOpen, 1);
        // Checks 0.15 before the expected delay and 0.05 after it: 0.85 and 1.05 for one second,
        // 1.85 and 2.05 for two. A case with the wrong delay fails one of the two.
        s.driver().wait(c.delay - 0.15);
        EXPECT_TRUE(buttonsDisabled(panel));
        s.driver().wait(0.2);
        EXPECT_TRUE(buttonsEnabled(panel));
        if (c.openMode != 1) {
            // A row to the left of the gear, at the gear's height.
            cf::MenuItemImage* buttons[] = {panel->menuItem, panel->soundItem, panel->shareItem};
            for (int i = 1; i <= 3; ++i) {
                cf::MenuItemImage* b = buttons[i - 1];
                EXPECT_FLOAT_EQ(b->getPositionY(), 711) << i;
                // The same even spacing as in the column, but along x and with the button's width
                // in place of its height.
                EXPECT_NEAR(b->getPositionX(), 199 - (10 * i + i * b->boundingBox().size.width), 1e-3) << i;
            }
        }
    }
}

TEST(SettingPanel, SoundToggleImagesAndVolumes) {
    for (int startFlag : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "sound_flag " << startFlag);
        ComponentSession s("panel-sound");
        // Must be set before the level is entered, because the panel picks the sound button's
        // image while it is built.
        s.state().sound_flag = startFlag;
        SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
        const std::string startImage = startFlag == 1 ? "Setting_sound-on.png" : "Setting_sound-off.png";
        EXPECT_EQ(imageOf(panel->soundItem, false), startImage);
        EXPECT_EQ(imageOf(panel->soundItem, true), startImage);
        openPanel(s, panel);
        int flag = startFlag;
        // Two toggles lead through the other state and back, so each start value tests both
        // directions and the button must end with the image it began with.
        for (int toggle = 0; toggle < 2; ++toggle) {
            tapItem(s, panel, panel->soundItem);
            flag = flag == 1 ? 0 : 1;
            EXPECT_EQ(s.state().sound_flag, flag);
            EXPECT_FLOAT_EQ(s.app().audio().getBackgroundMusicVolume(), flag ? 0.1f : 0.0f);
            EXPECT_FLOAT_EQ(s.app().audio().getEffectsVolume(), flag ? 5.0f : 0.0f);
            const std::string image = flag ? "Setting_sound-on.png" : "Setting_sound-off.png";
            EXPECT_EQ(imageOf(panel->soundItem, false), image);
            // The pressed image has to change along with the normal one, otherwise the button
            // would show the old state while it is held down.
            EXPECT_EQ(imageOf(panel->soundItem, true), image);
        }
        EXPECT_EQ(imageOf(panel->soundItem, false), startImage);
        // The jelly squash ends at the plain scale.
        s.driver().wait(0.4);
        EXPECT_FLOAT_EQ(panel->soundItem->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(panel->soundItem->getScaleY(), 1.0f);
    }
}

TEST(SettingPanel, SharePausesOnlyAPausingLevelUntilTheHostMessage) {
    for (bool pausing : {true, false}) {
        SCOPED_TRACE(pausing ? "pausing level" : "plain level");
        ComponentSession s("panel-share");
        // Both branches give a PlainLevel pointer, so the rest of the test reads ticks and the
        // panel the same way for either level.
        PlainLevel* level = pausing ? s.enter<PausingLevel>() : s.enter<PlainLevel>();
        ASSERT_NE(level, nullptr);
        SettingPanel* panel = level->settingPanel();
        openPanel(s, panel);
        // Marked after the panel is open, so the counts below cover the share tap alone.
        size_t from = s.mark();
        tapItem(s, panel, panel->shareItem);
        EXPECT_EQ(s.count("file.written", "Image_Save.png", from), 1u);
        EXPECT_EQ(s.count("host.call", "SaveImageAndroidJNI", from), 1u);
        EXPECT_EQ(s.count("log", "Image Captured Successfully", from), 1u);
        EXPECT_EQ(s.state().isShareFromPaint, 2);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(std::filesystem::exists(s.director().getFileUtils().writableFile("Image_Save.png")));
        EXPECT_EQ(s.count("effects.pauseAll", "", from), pausing ? 1u : 0u);

        // The level's tick counter shows whether its updates run: it must stand still for a second
        // in the pausing level and go on in the plain one.
        int ticks = level->ticks;
        s.driver().wait(1.0);
        if (pausing)
            EXPECT_EQ(level->ticks, ticks);
        else
            EXPECT_GT(level->ticks, ticks);

        size_t beforeMessage = s.mark();
        s.script(kResume);
        s.driver().step();
        // The message resumes the effects once in both cases, even for the plain level, where
        // nothing was paused.
        EXPECT_EQ(s.count("effects.resumeAll", "", beforeMessage), 1u);
        ticks = level->ticks;
        s.driver().wait(1.0);
        EXPECT_GT(level->ticks, ticks);
    }
}

TEST(SettingPanel, ShareLeavesOutTheNodesTheLevelNames) {
    ComponentSession s("panel-capture");
    PlainLevel* level = s.enter<PlainLevel>();
    // A red square the picture must leave out, a green one it keeps, and a hidden one that stays hidden.
    auto* red = cf::LayerColor::create({255, 0, 0, 255}, 100, 100);
    // Covers x and y from 100 to 200, so the sample at (150, 150) lies in its middle. The green
    // square starts at x 300 and is sampled at (350, 150).
    red->setPosition(100, 100);
    level->addChild(red);
    auto* green = cf::LayerColor::create({0, 255, 0, 255}, 100, 100);
    green->setPosition(300, 100);
    level->addChild(green);
    auto* hidden = cf::LayerColor::create({0, 0, 255, 255}, 100, 100);
    hidden->setVisible(false);
    level->addChild(hidden);
    // The list holds a visible and an already hidden node. Sharing has to put back the visibility
    // each had before; simply showing everything afterwards would reveal the blue square.
    level->hiddenFromShare = {red, hidden};
    SettingPanel* panel = level->settingPanel();
    openPanel(s, panel);
    tapItem(s, panel, panel->shareItem);
    EXPECT_TRUE(red->isVisible());
    EXPECT_FALSE(hidden->isVisible());

    std::ifstream in(s.director().getFileUtils().writableFile("Image_Save.png"), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream bytes;
    bytes << in.rdbuf();
    cf::Image image;
    std::string error;
    ASSERT_TRUE(cf::Image::decode(bytes.str(), image, error)) << error;
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);
    auto pixel = [&image](int x, int yUp) {
        // Image rows are stored top first while y counts upwards, so y is flipped. For (150, 150)
        // in a 1024 x 768 picture the row is 767 - 150 = 617 and the pixel starts at byte (617 *
        // 1024 + 150) * 4 = 2527832.
        const uint8_t* p = &image.rgba[((image.height - 1 - yUp) * image.width + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    auto redPx = pixel(150, 150);
    auto greenPx = pixel(350, 150);
    // Thresholds instead of exact colours: without the red square the level's own background shows
    // here, and the test only needs to rule out strong red.
    EXPECT_LT(redPx[0], 128) << "the hidden square is in the picture";
    EXPECT_GT(greenPx[1], 200);
    EXPECT_LT(greenPx[0], 60);
}

TEST(SettingPanel, HideAndShowKeepTheOpenState) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        ComponentSession s("panel-hide");
        SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
        if (open) openPanel(s, panel);
        panel->SettingPenalHide();
        // Hidden items take no touches: the gear does not react.
        s.driver().tap(kGear.x, kGear.y);
        // Longer than the enable delay, so a tap that did get through would have toggled the panel
        // by now.
        s.driver().wait(1.5);
        EXPECT_EQ(panel->isOpen, open ? 1 : 0);
        panel->SettingPenalShow();
        EXPECT_EQ(panel->isOpen, open ? 1 : 0);
        for (cf::MenuItemImage* item :
             {panel->menuItem, panel->soundItem, panel->shareItem, panel->settingItem})
            EXPECT_TRUE(item->isVisible());
        // Showing the panel again must not change which buttons react: enabled if it was open,
        // disabled if it was closed.
        EXPECT_EQ(buttonsEnabled(panel), open);
    }
}

TEST(SettingPanel, EnableAndDisableAll) {
    ComponentSession s("panel-all");
    SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
    panel->DisabledAll();
    EXPECT_FALSE(panel->settingItem->isEnabled());
    EXPECT_TRUE(buttonsDisabled(panel));
    panel->EnabledAll();  // closed: only the gear
    EXPECT_TRUE(panel->settingItem->isEnabled());
    EXPECT_TRUE(buttonsDisabled(panel));
    // Sets the flag directly without unfolding anything, which shows that EnabledAll goes by
    // isOpen and not by where the buttons are.
    panel->isOpen = 1;
    panel->EnabledAll();
    EXPECT_TRUE(buttonsEnabled(panel));
}

TEST(SettingPanel, MenuButtonLeavesForLevelSelection) {
    ComponentSession s("panel-menu");
    SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
    openPanel(s, panel);
    size_t from = s.mark();
    tapItem(s, panel, panel->menuItem);
    EXPECT_EQ(s.count("effects.stopAll", "", from), 1u);
    EXPECT_EQ(s.count("effect.play", "Other button.mp3", from), 1u);
    // The buttons are disabled right after the tap, before the scene changes, so the panel cannot
    // be used again during the short delay that follows.
    EXPECT_TRUE(buttonsDisabled(panel));
    EXPECT_EQ(s.count("scene", "level_screen", from), 0u);
    s.driver().wait(0.35);
    EXPECT_EQ(s.count("scene", "level_screen", from), 1u);
    EXPECT_EQ(s.runningLayerName(), "level_screen");
}

TEST(SettingPanel, WidePhoneScalesByWayOfOpening) {
    struct Case {
        int openMode;
        bool byOpenSettingPanel;
        float buttonScale;
        float gearScale;
    } cases[] = {
        {1, false, 1.1f, 1.1f},  // a gear tap also enlarges the gear
        {0, false, 1.1f, 1.1f},
        {1, true, 1.1f, 1.1f},  // the gear keeps the scale it was built with
        {0, true, 1.0f, 1.1f},  // a row opened by the level keeps the plain scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.openMode << " open " << c.byOpenSettingPanel);
        ComponentSession s("panel-wide");
        // Both values must be in place before the level is entered, since the panel is laid out
        // and scaled when it is built.
        s.state().isIphone5 = 1;
        s.state().I5_Width = 44;
        SettingPanel* panel = s.enter<PlainLevel>()->settingPanel();
        panel->openMode = c.openMode;
        // In the normal layout the gear is at x 199 inside the menu; here it stands I5_Width
        // further left: 199 - 44 = 155.
        EXPECT_FLOAT_EQ(panel->settingItem->getPositionX(), 155);
        if (c.byOpenSettingPanel) {
            panel->OpenSettingPanel();
        } else {
            // The gear is not at kGear in this layout, so the tap point is taken from the item
            // itself.
            cf::Vec2 gear = worldOf(panel, panel->settingItem);
            s.driver().tap(gear.x, gear.y);
        }
        // Long enough for the scales to be final in every case, although a row opened by a gear
        // tap enables its buttons only after two seconds. That is why the buttons' enabled state
        // is not checked here.
        s.driver().wait(1.1);
        EXPECT_EQ(panel->isOpen, 1);
        for (cf::MenuItemImage* b : {panel->menuItem, panel->soundItem, panel->shareItem})
            EXPECT_FLOAT_EQ(b->getScale(), c.buttonScale);
        EXPECT_FLOAT_EQ(panel->settingItem->getScale(), c.gearScale);
    }
}
