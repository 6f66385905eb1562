/*
 * Advances the game in steps and switches scenes, holding input and scene changes back to fixed
 * points of the step. Callers queue touches and back keys and record a wanted scene; step()
 * delivers the queue, advances the scheduler and any fade, then applies the recorded scene and
 * drains the pool. drawScene() only reads the fade state that step() leaves behind. Each scene
 * pointer and each tracked touch holds one reference, given up when it leaves.
 */
#include "runtime/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/base/Ref.h"
#include "runtime/input/Touch.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/Layer.h"

namespace cf {

namespace {
Director* g_current = nullptr;
}  // namespace

// The cache keeps a reference to files_, which is declared before it and so is built first and
// destroyed last.
Director::Director() : textureCache_(files_) {
    scheduler_.setActionManager(&actionManager_);
    previous_ = g_current;
    g_current = this;
}

void Director::purgeScenes() {
    for (Scene** s : {&next_, &outgoing_, &running_}) {
        if (*s) {
            // A scene still waiting in next_ was never entered by this director, so onExit goes
            // only to scenes that are running.
            if ((*s)->isRunning()) (*s)->onExit();
            (*s)->cleanup();
            (*s)->release();
            *s = nullptr;
        }
    }
    for (auto& [id, t] : touches_) t->release();
    touches_.clear();
    AutoreleasePool::drain();
}

Director::~Director() {
    // Scenes and their nodes unschedule themselves through Director::current(), so stay current while
    // tearing down.
    Director* saved = g_current;
    g_current = this;
    purgeScenes();
    textureCache_.removeAllTextures();
    AutoreleasePool::drain();
    // Destroying a director that is not the current one leaves the current one in place.
    g_current = saved == this ? previous_ : saved;
}

Director* Director::current() {
    return g_current;
}

void Director::setDesignResolution(Size design, ResolutionPolicy) {
    designSize_ = design;
    hasDesign_ = true;
}

Vec2 Director::convertToGL(Vec2 px) const {
    Size win = getWinSize();
    float sx = frameSize_.width > 0 ? win.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? win.height / frameSize_.height : 1;
    // The y axis flips before scaling. With a 2048x1536 frame and a 1024x768 design, pixel (200,
    // 136) becomes (100, 700).
    return {px.x * sx, (frameSize_.height - px.y) * sy};
}

Vec2 Director::convertToUI(Vec2 p) const {
    Size win = getWinSize();
    float sx = win.width > 0 ? frameSize_.width / win.width : 1;
    float sy = win.height > 0 ? frameSize_.height / win.height : 1;
    return {p.x * sx, frameSize_.height - p.y * sy};
}

AffineTransform Director::designToFrameTransform() const {
    Size win = getWinSize();
    return AffineTransform::scaling(win.width > 0 ? frameSize_.width / win.width : 1,
                                    win.height > 0 ? frameSize_.height / win.height : 1);
}

// ---- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the first scene enters at once; with one already running, the change waits for
    // applyPendingScene().
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
    if (sceneObserver_) sceneObserver_(running_, 0);
}

void Director::setNextScene(Scene* scene, float fade) {
    if (!scene) return;
    // Retained before the older request is released, so asking twice for the same scene cannot
    // free it in between.
    scene->retain();
    if (next_) next_->release();  // the last request of a step wins
    next_ = scene;
    nextFade_ = std::max(0.0f, fade);
}

void Director::replaceScene(Scene* scene) {
    setNextScene(scene, 0);
}
void Director::replaceScene(Scene* scene, float fadeSeconds) {
    setNextScene(scene, fadeSeconds);
}

void Director::finishTransition() {
    if (!outgoing_) return;
    Scene* old = outgoing_;
    // Cleared before the callbacks run, so they see the transition as over and a nested call
    // returns at once.
    outgoing_ = nullptr;
    old->onExit();
    old->cleanup();
    old->autorelease();
    touchDispatcher_.setDispatchEvents(true);
    if (running_) running_->onEnterTransitionDidFinish();
}

void Director::applyPendingScene() {
    if (!next_) return;
    if (!running_) {
        Scene* s = next_;
        next_ = nullptr;
        // runWithScene() takes its own reference, so the one held for the pending request is
        // dropped afterwards.
        runWithScene(s);
        s->release();
        return;
    }
    finishTransition();  // a new change cuts a running fade short
    // Read after finishTransition(), so a scene requested by its callbacks is the one taken here.
    Scene* incoming = next_;
    float fade = nextFade_;
    // Emptied before the new scene enters: a request made in its onEnter stays recorded for the
    // next step. The pending reference passes on to running_ without another retain.
    next_ = nullptr;
    Scene* old = running_;
    if (fade <= 0) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->autorelease();  // released with the pool at the end of this step
        running_ = incoming;
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    } else {
        outgoing_ = old;
        outgoing_->onExitTransitionDidStart();
        running_ = incoming;
        running_->onEnter();
        fadeDuration_ = fade;
        fadeElapsed_ = 0;
        // Turned on again by finishTransition(), which also sends the new scene its delayed
        // onEnterTransitionDidFinish.
        touchDispatcher_.setDispatchEvents(false);
    }
    if (sceneObserver_) sceneObserver_(running_, fade);
}

// ---- frame loop

void Director::step(float dt) {
    if (!animating_) {
        input_.clear();
        AutoreleasePool::drain();
        return;
    }
    ++frames_;
    deliverInput();
    for (auto& hook : stepHooks_) hook();
    scheduler_.update(dt);
    if (outgoing_) {
        fadeElapsed_ += dt;
        // The small slack keeps rounding in the summed steps from costing an extra frame. A fade
        // begun further down in this step starts counting in the next one.
        if (fadeElapsed_ + 1e-6 >= fadeDuration_) finishTransition();
    }
    applyPendingScene();
    AutoreleasePool::drain();
}

void Director::drawScene(Renderer& renderer) {
    float overlay = 0;
    Scene* shown = running_;
    if (outgoing_ && fadeDuration_ > 0) {
        // For a 1 second fade, 0.25 s shows the old scene under half black (alpha 128) and 0.75 s
        // shows the new scene under the same half black. The swap happens at 0.5 s, when the
        // overlay is full.
        double half = fadeDuration_ / 2;
        if (fadeElapsed_ < half) {
            shown = outgoing_;
            overlay = static_cast<float>(fadeElapsed_ / half);
        } else {
            overlay = static_cast<float>(1 - (fadeElapsed_ - half) / half);
        }
    }
    renderer.beginFrame();
    if (shown) shown->visit(renderer, AffineTransform::identity(), 255);
    renderer.endFrame();
    if (overlay > 0) {
        Size win = getWinSize();
        QuadDraw q;
        q.v[0].pos = {0, 0};
        q.v[1].pos = {win.width, 0};
        q.v[2].pos = {0, win.height};
        q.v[3].pos = {win.width, win.height};
        q.color = {0, 0, 0, static_cast<uint8_t>(std::clamp(overlay, 0.0f, 1.0f) * 255 + 0.5f)};
        renderer.drawQuad(q);
    }
}

// ---- input

void Director::queueTouch(TouchPhase phase, int id, Vec2 windowPixels) {
    if (!std::isfinite(windowPixels.x) || !std::isfinite(windowPixels.y)) {
        Log::error(format("touch %d: a point that is not a number was dropped", id));
        // A finger must not stay down because its last report was garbage.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            input_.push_back({QueuedInput::TouchEvent, TouchPhase::Cancelled, id, {}, true});
        return;
    }
    // Everything downstream (hit tests, scroll offsets, int conversions) sees sane numbers.
    float w = std::max(1.0f, frameSize_.width), h = std::max(1.0f, frameSize_.height);
    // A frame 1000 pixels wide keeps x within -1000 to 2000, so 5000 becomes 2000 and still lies
    // outside.
    windowPixels.x = std::clamp(windowPixels.x, -w, 2 * w);
    windowPixels.y = std::clamp(windowPixels.y, -h, 2 * h);
    input_.push_back({QueuedInput::TouchEvent, phase, id, windowPixels});
}

void Director::cancelAllTouches() {
    std::map<int, Touch*> live;
    // Swapped out first, so handlers already find no live fingers and cannot disturb the map being
    // walked.
    live.swap(touches_);
    for (auto& [id, t] : live) {
        touchDispatcher_.touchesCancelled({t});
        t->release();
    }
}

std::vector<int> Director::liveTouchIds() const {
    std::vector<int> ids;
    for (const auto& [id, t] : touches_) ids.push_back(id);
    return ids;
}

void Director::stopAnimation() {
    animating_ = false;
    input_.clear();
    cancelAllTouches();
}

void Director::queueBackKey() {
    input_.push_back({QueuedInput::BackKey, TouchPhase::Began, 0, {}});
}

void Director::deliverInput() {
    std::vector<QueuedInput> events;
    // Input queued by a handler lands in the emptied input_ and waits for the next step instead of
    // growing the list being walked.
    events.swap(input_);
    for (const QueuedInput& in : events) {
        if (in.kind == QueuedInput::BackKey) {
            if (!outgoing_) dispatchBackKey();
        } else {
            deliverTouch(in);
        }
    }
}

void Director::deliverTouch(const QueuedInput& in) {
    Vec2 gl = convertToGL(in.pixels);
    auto it = touches_.find(in.id);
    if (in.phase == TouchPhase::Began) {
        if (it != touches_.end()) {
            // A new press on a finger we think is down: end the old one first.
            touchDispatcher_.touchesCancelled({it->second});
            it->second->release();
            touches_.erase(it);
        }
        Touch* t = new Touch(in.id, gl, in.pixels);
        touches_[in.id] = t;
        touchDispatcher_.touchesBegan({t});
        return;
    }
    if (it == touches_.end()) return;  // move or end of a finger that never went down
    Touch* t = it->second;
    // A cancel with keepPlace carries no real point, so the touch stays where it was last seen.
    if (!in.keepPlace) t->moveTo(gl, in.pixels);
    if (in.phase == TouchPhase::Moved) {
        touchDispatcher_.touchesMoved({t});
        return;
    }
    // The finger leaves the map before its handlers run, so liveTouchIds() no longer lists it; the
    // map's reference keeps the touch alive until the release below.
    touches_.erase(it);
    if (in.phase == TouchPhase::Ended) {
        touchDispatcher_.touchesEnded({t});
    } else {
        touchDispatcher_.touchesCancelled({t});
    }
    t->release();
}

namespace {
// Walks depth first, a parent before its children. The RefPtr entries keep layers alive even if an
// earlier handler removes them from the scene.
void collectBackKeyLayers(Node* node, std::vector<RefPtr<Layer>>& out) {
    if (auto* layer = dynamic_cast<Layer*>(node); layer && layer->isBackKeyEnabled() && layer->isRunning())
        out.emplace_back(layer);
    for (Node* child : node->getChildren()) collectBackKeyLayers(child, out);
}
}  // namespace

void Director::dispatchBackKey() {
    if (!running_) return;
    std::vector<RefPtr<Layer>> layers;
    collectBackKeyLayers(running_, layers);
    // Checked again just before each call, since an earlier layer's handler may have stopped or
    // disabled a later one.
    for (auto& layer : layers)
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
}

// ---- notifications

void Director::addObserver(const std::string& name, std::function<void()> fn) {
    observers_.emplace(name, std::move(fn));
}

void Director::postNotification(const std::string& name) {
    auto range = observers_.equal_range(name);
    // The callbacks are copied first, so one that adds an observer for the same name does not
    // affect this round; the newcomer hears the next post. They run in the order they were added.
    std::vector<std::function<void()>> fns;
    for (auto it = range.first; it != range.second; ++it) fns.push_back(it->second);
    for (auto& fn : fns) fn();
}

void Director::notifyFileWritten(const std::string& name) {
    if (fileObserver_) fileObserver_(name);
}

}  // namespace cf
