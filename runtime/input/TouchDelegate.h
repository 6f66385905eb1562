// What a touch handler implements. Targeted handlers receive one touch at a time and claim it by returning
// true from touchBegan; standard handlers receive the set of touches nobody swallowed.
#pragma once

#include <vector>

namespace cf {

class Touch;
using TouchSet = std::vector<Touch*>;

class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    // Targeted handling.
    virtual bool touchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
    // Standard handling.
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
    /// Kept alive while the dispatcher calls into it (delegates are nodes); default does nothing.
    virtual void retainDelegate() {}
    virtual void releaseDelegate() {}
};

}  // namespace cf
