/*
 * Builds the language popup for the current window and acts on its taps. init picks a landscape or
 * portrait grid, scales it and gives each item the same handler, which tells the items apart by
 * tag. Closing only parks the layer off screen, while choosing a language writes the choice to the
 * game state and the store before a fresh title scene replaces the running one. Once parked_ is
 * set, onEnter and onExit leave multi_lang_open alone.
 */
#include "game/menus/LanguageSelection.h"

#include "game/app/App.h"
#include "game/app/StoredKeys.h"
#include "game/host/demoClass.h"
#include "game/menus/Main_screen.h"
#include "game/menus/MenuLayout.h"
#include "runtime/base/Log.h"
#include "runtime/input/Touch.h"
#include "runtime/scene/Director.h"
#include "runtime/scene/Menu.h"
#include "runtime/scene/Sprite.h"

namespace {

/// The grid of language buttons for one orientation, in design units of that orientation.
struct PopupGrid {
    // Three columns by four rows give twelve cells for eleven buttons, so the last cell stays
    // empty. The rows run from top to bottom, since y grows upwards.
    float columns[3];
    float rows[4];
    cf::Vec2 close;
    float buttonScale;  // times the uniform scale
};
constexpr PopupGrid kLandscape{{310, 510, 710}, {620, 480, 310, 150}, {815, 710}, 0.5f};
constexpr PopupGrid kPortrait{{180, 380, 580}, {740, 570, 400, 240}, {675, 850}, 0.6f};

// Gives one item a menu of its own. The item sits at the menu's origin, so the menu's position
// alone places it, and its touch priority can differ from that of the other items.
cf::Menu* addItemMenu(cf::Node* parent, cf::MenuItemImage* item, cf::Vec2 at) {
    cf::Menu* menu = cf::Menu::create({item});
    item->setPosition(0, 0);
    menu->setPosition(at);
    parent->addChild(menu);
    return menu;
}

}  // namespace

cf::Scene* LanguageSelection::scene() {
    cf::Scene* scene = cf::Scene::create();
    scene->addChild(LanguageSelection::create());
    return scene;
}

LanguageSelection* LanguageSelection::create() {
    auto* layer = new LanguageSelection();
    layer->init();
    layer->autorelease();
    return layer;
}

bool LanguageSelection::init() {
    if (!cf::Layer::init()) return false;
    setTouchEnabled(true);

    cf::Director* director = cf::Director::current();
    const cf::Size win = director ? director->getWinSize() : cf::Size(1024, 768);
    // A square window is not wider than it is high, so it takes the portrait grid.
    const bool landscape = win.width > win.height;
    sx = landscape ? win.width / 1024.0f : win.width / 768.0f;
    sy = landscape ? win.height / 768.0f : win.height / 1024.0f;
    const PopupGrid& grid = landscape ? kLandscape : kPortrait;
    // The mean of both factors keeps the buttons undistorted. A 1280 x 720 window gives sx 1.25
    // and sy 0.9375, so uniform is about 1.094 and a landscape language button gets half of that.
    const float uniform = (sx + sy) / 2.0f;
    auto handler = cf::menuHandler(this, &LanguageSelection::Button_TouchMethod);

    // The background swallows taps behind the popup. Its menu comes after the buttons' menus (a higher
    // priority value), so it only takes the taps that no button takes.
    backgroundItem = cf::MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", handler);
    backgroundItem->setScaleX(sx);
    backgroundItem->setScaleY(sy);
    backgroundItem->setTag(kBackgroundTag);
    backgroundMenu = addItemMenu(this, backgroundItem, {win.width / 2, win.height / 2});
    backgroundMenu->setTouchPriority(cf::Menu::kHandlerPriority + 1);

    cf::Sprite* box = cf::Sprite::create("PopUp_Box.png");
    const cf::Size content = backgroundItem->getContentSize();
    // The box is a child of the background item, so this position is in the item's unscaled
    // content units. The item's own scale stretches the box too; applying sx and sy here would
    // count them twice.
    box->setPosition(content.width / 2, content.height / 2);
    backgroundItem->addChild(box);

    closeItem = cf::MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", handler);
    closeItem->setScale(uniform);
    closeItem->setTag(kCloseTag);
    closeMenu = addItemMenu(this, closeItem, {grid.close.x * sx, grid.close.y * sy});

    for (int i = 0; i < kLanguageCount; ++i) {
        const std::string picture = cf::format("Language_%d.png", i);
        cf::MenuItemImage* item = cf::MenuItemImage::create(picture, picture, handler);
        item->setScale(uniform * grid.buttonScale);
        item->setTag(i);
        // Fills the grid row by row: button 7 takes column 7 % 3 = 1 and row 7 / 3 = 2, which is
        // (510, 310) in landscape before scaling.
        addItemMenu(this, item, {grid.columns[i % 3] * sx, grid.rows[i / 3] * sy});
        languageItems[static_cast<size_t>(i)] = item;
    }
    return true;
}

void LanguageSelection::onEnter() {
    cf::Layer::onEnter();
    if (!parked_) menu_layout::state().multi_lang_open = 1;
}

void LanguageSelection::onExit() {
    // A popup that goes with its scene must not leave the strip of the next level list frozen.
    if (!parked_ && App::current()) menu_layout::state().multi_lang_open = 0;
    cf::Layer::onExit();
}

void LanguageSelection::park() {
    setPosition(kParkedX, kParkedY);
    parked_ = true;
    menu_layout::state().multi_lang_open = 0;
}

void LanguageSelection::Button_TouchMethod(cf::Node* sender) {
    const int tag = sender ? sender->getTag() : cf::Node::kInvalidTag;
    if (tag == kCloseTag) {
        demoClass::QIMPromotion_ShowMoreButton();
        menu_layout::playEffect("play button.mp3");
        park();
        return;
    }
    if (tag < 0 || tag >= kLanguageCount) return;  // the background only swallows the tap

    App* app = App::current();
    if (!app) return;
    demoClass::QIMPromotion_ShowMoreButton();
    menu_layout::playEffect("play button.mp3");
    GameState& st = app->state();
    st.LanguageID = tag;
    st.isLanguageByDevice = 1;
    // The state and the store both hold the choice before Main_screen::scene() builds the new
    // title below.
    app->store().setBool(stored_key::kIsLocalAppLanguage, true);
    app->store().flush();
    app->store().setInteger(stored_key::kMyLanguageCode, tag);
    app->store().flush();
    setPosition(kParkedX, kParkedY);
    // Set before replaceScene, so onExit skips its own reset; this branch clears multi_lang_open
    // itself through st.
    parked_ = true;
    demoClass::My_LanguageCodeIs(st.LanguageID);
    st.multi_lang_open = 0;
    cf::Director::current()->replaceScene(Main_screen::scene());
}

void LanguageSelection::touchesBegan(const cf::TouchSet& touches) {
    if (!touches.empty()) touchPoint = touches.front()->getLocation();
}

void LanguageSelection::touchesEnded(const cf::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    cf::Log::debug(cf::format("X==%f ,%f", touchPoint.x, touchPoint.y));
}
