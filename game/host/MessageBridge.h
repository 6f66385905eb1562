// The host's message channel into the game.
//
// The host posts JSON texts of the form {"calling_method_name": NAME, "calling_method_params": ANY}; the
// frame loop calls `dispatchPending` once per step (before the scheduler), which parses each queued text and
// runs every callback registered under NAME, on the main thread, with the parameters (null when absent). A
// text that is not valid JSON, not an object, lacks a string "calling_method_name" or names nothing
// registered is logged as an error and dropped; the game goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/formats/Json.h"

class MessageBridge {
  public:
    /// Receives the message's "calling_method_params" (null when the message has none).
    using Callback = std::function<void(const cf::Json& params)>;

    /// Registers `callback` under (`group`, `name`) for `target`. The target only identifies the receiver
    /// (for `removeTarget`); it is neither owned nor dereferenced. Registering the same (group, name, target)
    /// again replaces its callback. A receiver that can die while registered must remove itself first.
    void add(const std::string& group, const std::string& name, const void* target, Callback callback);
    /// Removes every entry of `group` (none is fine).
    void removeGroup(const std::string& group);
    /// Removes every entry whose target is `target`.
    void removeTarget(const void* target);
    /// True when some entry is registered under `name`.
    bool isRegistered(const std::string& name) const;
    size_t registrationCount() const { return entries_.size(); }

    /// Queues a message text from the host. Safe to call from any thread; nothing runs until the next
    /// `dispatchPending`.
    void post(std::string text);
    /// Runs the messages queued so far, in order. Messages posted while they run wait for the next call.
    /// Main thread only.
    void dispatchPending();
    /// Parses one message and runs its callbacks now. Returns false when the message was dropped.
    bool dispatch(const std::string& text);
    size_t pendingCount() const;

  private:
    struct Entry {
        uint64_t id;
        std::string group;
        std::string name;
        const void* target;
        Callback callback;
    };

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    mutable std::mutex queueMutex_;
    std::vector<std::string> queue_;
};
