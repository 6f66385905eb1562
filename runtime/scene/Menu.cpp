/*
 * Turns one finger's touches into button presses and shows each image button's state. touchBegan
 * picks the item under the finger, touchMoved passes the pressed look from item to item, and
 * touchEnded runs the callback of the item still under the finger. state_ and selectedItem_ carry
 * the press between these calls, and each way out of a press resets both. The look itself comes
 * from updateImagesVisibility, which the image item calls after a change of picture, selection or
 * enabling.
 */
#include "runtime/scene/Menu.h"

#include <cmath>

#include "runtime/input/Touch.h"
#include "runtime/input/TouchDispatcher.h"
#include "runtime/scene/Director.h"

namespace cf {

// ---- MenuItem

MenuItem* MenuItem::create(MenuCallback callback) {
    MenuItem* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    anchor_ = {0.5f, 0.5f};
    callback_ = std::move(callback);
    return init();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<Node> keep(this);  // the callback may remove the item or its menu
    // Runs a copy, since the callback may call setCallback on this item and so destroy the
    // function being executed.
    MenuCallback cb = callback_;
    cb(this);
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    MenuItemImage* item = new MenuItemImage();
    item->initWithImages(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithImages(const std::string& normal, const std::string& selected,
                                   const std::string& disabled, MenuCallback callback) {
    initWithCallback(std::move(callback));
    setNormalImage(Sprite::create(normal));
    if (!selected.empty()) setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) {
        disabled_ = Sprite::create(disabled);
        placeImage(disabled_);
        addChild(disabled_);
    }
    // The setters above ran this before the disabled picture existed, so without another pass that
    // picture would stay visible over the normal one.
    updateImagesVisibility();
    return true;
}

// Lines up the picture's bottom-left corner with the item's. Pictures of different sizes therefore
// share that corner, not their centre.
void MenuItemImage::placeImage(Sprite* sprite) {
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
}

void MenuItemImage::setNormalImage(Sprite* sprite) {
    if (sprite == normal_) return;
    if (normal_) removeChild(normal_, true);
    normal_ = sprite;
    if (sprite) {
        placeImage(sprite);
        addChild(sprite);
        // The normal picture sets the item's size, and through rect() the area that reacts to
        // touch. The other pictures have no say in it, and a null sprite leaves the old size.
        setContentSize(sprite->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemImage::setSelectedImage(Sprite* sprite) {
    if (sprite == selectedImage_) return;
    if (selectedImage_) removeChild(selectedImage_, true);
    selectedImage_ = sprite;
    if (sprite) {
        placeImage(sprite);
        addChild(sprite);
    }
    updateImagesVisibility();
}

// Leaves at most one picture visible. Disabled beats selected: an item that is both, with no
// disabled picture, shows the normal one and not the pressed one.
void MenuItemImage::updateImagesVisibility() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setVisible(s == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemImage::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setOpacity(o);
}

void MenuItemImage::setColor(const Color3B& c) {
    Node::setColor(c);
    for (Sprite* s : {normal_, selectedImage_, disabled_})
        if (s) s->setColor(c);
}

// ---- Menu

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* m = new Menu();
    m->initWithArray(items);
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Layer::init();
    // Written straight to the fields: the new menu is not on stage, so there is nothing to
    // re-register, and onEnter will pick these up.
    touchEnabled_ = true;
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kHandlerPriority;
    swallows_ = true;
    Size win = getContentSize();
    // Puts the menu's origin in the middle of the window, so an item at (0, 0) appears at (512,
    // 384) in a 1024 x 768 window.
    setPosition(win.width / 2, win.height / 2);
    // Nulls use up no z: {A, null, B} gives A 0 and B 1. An item's own earlier z order is
    // replaced.
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    return true;
}

// Registers as a targeted handler whatever touchMode_ says, because the menu follows a single
// touch. The base version is not called, so registered_ has to be set here; without it onExit
// would leave the menu with the dispatcher.
void Menu::registerWithTouchDispatcher() {
    if (Director* d = Director::current())
        d->getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallows_);
    registered_ = true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // A menu scaled to nothing (a popup waiting at scale 0) has no point under the finger; its transform
    // cannot be inverted, and hit-testing through a stand-in would claim touches it does not show.
    AffineTransform world = nodeToWorldTransform();
    // The determinant shrinks with the square of the scale: 0.001 gives 1e-6 and is still tested,
    // 0.00001 gives 1e-10 and is not.
    if (std::fabs(world.a * world.d - world.b * world.c) < 1e-9f) return nullptr;
    // Brings the touch into the menu's space, the same space as rect(). Children come sorted by z
    // order and the first hit is returned.
    Vec2 local = world.inverted().apply(touch->getLocation());
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // Needing Waiting here turns away a second finger while the first is being followed.
    if (state_ != State::Waiting || !visible_ || !enabled_) return false;
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    selectedItem_->selected();
    state_ = State::TrackingTouch;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    // May become null when the finger slides off. The state stays TrackingTouch, so sliding back,
    // or on to another item, presses again.
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    // The press is closed before any callback runs: a callback that removes the menu or switches
    // its touch off then finds nothing to cancel. The local item keeps the target, and no member
    // is used after activate().
    state_ = State::Waiting;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Activate only when the finger is still on the pressed item.
    if (itemForTouch(touch) == item) item->activate();
}

// The touch is not looked at, so touchesDropped and onExit can pass null.
void Menu::touchCancelled(Touch*) {
    if (state_ != State::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::touchesDropped() {
    if (state_ == State::TrackingTouch) touchCancelled(nullptr);
}

void Menu::onExit() {
    // Done before the base class unregisters the menu; the touchesDropped call that follows then
    // finds it Waiting and does nothing.
    if (state_ == State::TrackingTouch) touchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace cf
