/*
 * Holds the scene tree together: ownership and order of children, transforms, life cycle, drawing
 * and a JSON dump. A parent retains its children and sorts them lazily, just before the order is
 * needed. onEnter and onExit travel down the tree and resume or pause each node's timers and
 * actions, which live in the director's scheduler and action manager under the node's pointer.
 * visit() carries the world transform and opacity from parent to child. Without a director, timer
 * and action calls do nothing.
 */
#include "runtime/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "runtime/action/Action.h"
#include "runtime/action/ActionManager.h"
#include "runtime/base/Log.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Director.h"

namespace cf {

namespace {
// One counter for all nodes, raised on each add or reorder. It decides between siblings of equal z
// order: the later one is drawn on top.
uint64_t nextOrderOfArrival = 1;
}  // namespace

Node* Node::create() {
    Node* n = new Node();
    n->init();
    // The caller gets no reference of its own: unless it retains the node or adds it to a parent,
    // the node is gone at the end of the step.
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    if (Director* d = Director::current()) {
        // The scheduler and action manager know this node by its address, and the update timer
        // captures it, so both must forget it before the memory goes.
        d->getScheduler().unscheduleAll(this);
        d->getActionManager().removeAllActionsFromTarget(this);
    }
    for (Node* child : children_) {
        // A child retained elsewhere outlives its parent, so its back pointer is cleared before
        // the reference is dropped.
        child->parent_ = nullptr;
        child->release();
    }
}

Director* Node::director() const {
    return Director::current();
}

// ---- hierarchy

void Node::addChild(Node* child) {
    // Null is let through to the full overload, which logs it; the checks here just avoid reading
    // its fields.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        Log::error("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        Log::error("addChild: the node already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    childrenDirty_ = true;
    // The child is fully linked before its hooks run, so its onEnter can use its parent and
    // siblings. Joining a tree already on stage involves no transition, so the second hook follows
    // at once.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Takes a child out in the reverse order of addChild: its exit hooks run while it is still linked
// to this parent. With cleanup false its timers and actions stay, paused by onExit, and go on when
// the node is added again and enters.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    // A node removed inside a callback may still be on the caller's stack: keep it to the end of the step.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Works from the back, so no elements have to shift, and tests the list afresh each round, so a
// child added by an exit hook goes too.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the answer predictable when a tag is used twice: the child drawn first
    // is found.
    sortChildrenIfNeeded();
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// Gives the live list, not a copy; adding or removing a child while looping over it invalidates
// the loop. The life cycle methods below copy it for that reason.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Arrival must be compared, as list position is not enough: if A (arrival 1) and B (2) share z
    // 0, reordering A to 0 gives it arrival 3, and it moves after B.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

void Node::setZOrder(int z) {
    if (parent_) {
        // Goes through the parent, whose list has to be marked for sorting.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenDirty_ = true;
}

// ---- transforms

AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchorPts = getAnchorPointInPoints();
    // Content space -> move anchor to origin -> scale -> rotate (clockwise) -> translate to position.
    float rad = degToRad(rotation_);
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    // With y pointing up, the minus sign in b makes positive angles clockwise: at 90 degrees the x
    // axis (1, 0) maps to (0, -1).
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += anchorPts;
    // Chosen so that the anchor point lands on pos. A 100 x 50 node with a centred anchor at (200,
    // 100), unscaled, gets tx = 200 - 50 = 150 and ty = 100 - 25 = 75. With ignoreAnchor_ the
    // anchor is added first and cancels out, giving (200, 100).
    t.tx = pos.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = pos.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The parent goes on the left because its transform is applied after the child's. Nothing is
    // cached, so each call climbs to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// The upright box around the node in its parent's space: a 100 x 50 node turned by 90 degrees
// gives one 50 wide and 100 high.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action || !director()) return action;
    // Off stage the action is added paused, and onEnter sets it going. The timer methods pass
    // !running_ for the same reason.
    director()->getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (director()) director()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (director() && action) director()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (director()) director()->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return director() ? director()->getActionManager().getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return director()
               ? director()->getActionManager().getNumberOfRunningActionsInTarget(const_cast<Node*>(this))
               : 0;
}

// ---- timers

void Node::scheduleKey(const std::string& key, std::function<void(float)> fn, float interval,
                       unsigned repeats, float delay) {
    if (director())
        director()->getScheduler().schedule(this, key, std::move(fn), interval, repeats, delay, !running_);
}

void Node::scheduleOnceKey(const std::string& key, std::function<void(float)> fn, float delay) {
    if (director()) director()->getScheduler().scheduleOnce(this, key, std::move(fn), delay, !running_);
}

void Node::unscheduleKey(const std::string& key) {
    if (director()) director()->getScheduler().unschedule(this, key);
}

bool Node::isScheduledKey(const std::string& key) const {
    return director() && director()->getScheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    if (!director()) return;
    Scheduler& s = director()->getScheduler();
    // Read before the timers are cleared and put back afterwards, so that dropping them does not
    // wake a paused node.
    bool paused = s.isTargetPaused(this);
    s.unscheduleAll(this);
    if (paused) s.pauseTarget(this);
}

void Node::scheduleUpdate(int priority) {
    if (director())
        director()->getScheduler().scheduleUpdate(
            this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    if (director()) director()->getScheduler().unscheduleUpdate(this);
}

void Node::pauseSchedulerAndActions() {
    if (!director()) return;
    director()->getScheduler().pauseTarget(this);
    director()->getActionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (!director()) return;
    director()->getScheduler().resumeTarget(this);
    director()->getActionManager().resumeTarget(this);
}

// ---- life cycle

void Node::onEnter() {
    // Set first, so that a child added by another child's onEnter enters at once through addChild.
    // The !running_ test below then keeps a child from entering twice, and the parent test skips
    // those removed meanwhile.
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids(getChildren().begin(), getChildren().end());
    for (auto& child : kids)
        if (child->parent_ == this && !child->running_) child->onEnter();
    // Comes last, so this node's timers resume after its children have entered.
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids(getChildren().begin(), getChildren().end());
    for (auto& child : kids)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(getChildren().begin(), getChildren().end());
    for (auto& child : kids)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children are told, so a node added here by one of their exit hooks does
    // not enter.
    running_ = false;
    std::vector<RefPtr<Node>> kids(getChildren().begin(), getChildren().end());
    for (auto& child : kids)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Drops the timers and actions of the whole subtree for good, where onExit merely pauses them.
// Order does not matter, so the unsorted list is copied.
void Node::cleanup() {
    stopAllActions();
    if (director()) director()->getScheduler().unscheduleAll(this);
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& child : kids) child->cleanup();
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) {
    // Hides the whole subtree, as the children are reached from here alone.
    if (!visible_) return;
    // Adding 127 rounds to the nearest value: 100 under a parent at 150 gives 15127 / 255 = 59,
    // where plain division would give 58. If the parent does not cascade, the node keeps its own
    // opacity.
    displayedOpacity_ = parent_ && parent_->cascadeOpacity_
                            ? static_cast<uint8_t>((opacity_ * parentOpacity + 127) / 255)
                            : opacity_;
    AffineTransform world = parentWorld * nodeToParentTransform();
    sortChildrenIfNeeded();
    // i carries over between the loops, which relies on the sort above. Children at z -1, 0 and 2
    // are drawn as -1, this node, 0, 2.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, displayedOpacity_);
    draw(renderer, world);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, displayedOpacity_);
}

// ---- inspection

std::string Node::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter. If it fails, the
    // raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last namespace: cf::MenuItemImage becomes MenuItemImage.
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

namespace {
Json vecJson(Vec2 v) {
    return Json({{"x", v.x}, {"y", v.y}});
}
Json rectJson(const Rect& r) {
    return Json({{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}});
}
}  // namespace

Json Node::dump() const {
    Json out = Json::object();
    out.set("class", className());
    out.set("tag", tag_);
    out.set("z", zOrder_);
    out.set("position", vecJson(position_));
    out.set("anchor", vecJson(anchor_));
    out.set("size", Json({{"width", contentSize_.width}, {"height", contentSize_.height}}));
    out.set("scaleX", scaleX_);
    out.set("scaleY", scaleY_);
    out.set("rotation", rotation_);
    out.set("visible", visible_);
    // Widened to int so that the value is written as a number and not taken for a character.
    out.set("opacity", static_cast<int>(opacity_));
    out.set("color", Json({{"r", static_cast<int>(color_.r)},
                           {"g", static_cast<int>(color_.g)},
                           {"b", static_cast<int>(color_.b)}}));
    out.set("texture", nullptr);
    addDumpFields(out);
    out.set("box", rectJson(boundingBox()));
    // boundingBox() is already in the parent's space, so the parent's world transform is applied;
    // the node's own would count its position twice. A root has no parent and uses the identity.
    AffineTransform world = parent_ ? parent_->nodeToWorldTransform() : AffineTransform::identity();
    out.set("worldBox", rectJson(world.applyToRect(boundingBox())));
    Json kids = Json::array();
    // Recurses in drawing order, so the dump lists siblings from back to front.
    for (const Node* child : getChildren()) kids.push(child->dump());
    out.set("children", std::move(kids));
    return out;
}

}  // namespace cf
