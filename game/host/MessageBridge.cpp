/*
 * Queues JSON texts from the host and runs the callbacks registered for the method each one names.
 * post may run on another thread and touches only the queue, which queueMutex_ guards.
 * dispatchPending takes the whole queue over in one swap and hands each text to dispatch, which
 * parses it, converts the parameters to cf::Json and calls the matching entries. The registrations
 * have no lock, so adding, removing and dispatching belong on one thread.
 */
#include "game/host/MessageBridge.h"

#include <jansson.h>

#include <algorithm>

#include "runtime/base/Log.h"

namespace {

constexpr const char* kNameField = "calling_method_name";
constexpr const char* kParamsField = "calling_method_params";

// Copies a jansson tree into a cf::Json by recursion, so the result does not depend on the jansson
// root, which is released when dispatch returns. value must not be null, since json_typeof reads
// through it.
cf::Json fromJansson(const json_t* value) {
    switch (json_typeof(value)) {
        case JSON_OBJECT: {
            cf::Json out = cf::Json::object();
            const char* key;
            json_t* member;
            // json_object_foreach takes a non-const object; iteration does not modify it.
            json_object_foreach(const_cast<json_t*>(value), key, member) out.set(key, fromJansson(member));
            return out;
        }
        case JSON_ARRAY: {
            cf::Json out = cf::Json::array();
            for (size_t i = 0; i < json_array_size(value); ++i)
                out.push(fromJansson(json_array_get(value, i)));
            return out;
        }
        case JSON_STRING:
            return cf::Json(std::string(json_string_value(value), json_string_length(value)));
        case JSON_INTEGER:
            return cf::Json(static_cast<int64_t>(json_integer_value(value)));
        case JSON_REAL:
            return cf::Json(json_real_value(value));
        case JSON_TRUE:
            return cf::Json(true);
        case JSON_FALSE:
            return cf::Json(false);
        case JSON_NULL:
            break;
    }
    return cf::Json();
}

/// The message as it is quoted in log lines: short enough to read, whole enough to recognise.
std::string quoted(const std::string& text) {
    return cf::clipped(text);
}

// Holds one jansson reference and releases it on every return path of dispatch. json_decref
// accepts null, so a failed parse needs no special case. Copying it would release the same
// reference twice.
struct JanssonRef {
    json_t* p;
    ~JanssonRef() { json_decref(p); }
};

}  // namespace

void MessageBridge::add(const std::string& group, const std::string& name, const void* target,
                        Callback callback) {
    for (Entry& e : entries_) {
        if (e.group == group && e.name == name && e.target == target) {
            // Replacing keeps the entry's id and position, so a callback swapped in during a
            // dispatch still runs if the entry's turn is yet to come.
            e.callback = std::move(callback);
            return;
        }
    }
    // Ids count up from 1 and are not reused, so dispatch cannot mistake a new entry for a removed
    // one.
    entries_.push_back(Entry{nextId_++, group, name, target, std::move(callback)});
}

void MessageBridge::removeGroup(const std::string& group) {
    std::erase_if(entries_, [&](const Entry& e) { return e.group == group; });
}

void MessageBridge::removeTarget(const void* target) {
    std::erase_if(entries_, [&](const Entry& e) { return e.target == target; });
}

bool MessageBridge::isRegistered(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

void MessageBridge::post(std::string text) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(text));
}

size_t MessageBridge::pendingCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void MessageBridge::dispatchPending() {
    std::vector<std::string> batch;
    {
        // The lock covers only the swap. Were it held while callbacks run, a callback that posts
        // would try to lock a mutex its own thread already holds.
        std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    for (const std::string& text : batch) dispatch(text);
}

bool MessageBridge::dispatch(const std::string& text) {
    json_error_t error;
    // JSON_DECODE_ANY lets a bare value such as 5 parse, so it is reported below as not an object
    // instead of as invalid JSON.
    JanssonRef root{json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error)};
    if (!root.p) {
        cf::Log::error(cf::format(
            "message bridge: dropped a message that is not valid JSON (line %d, column %d: %s): %s",
            error.line, error.column, error.text, quoted(text).c_str()));
        return false;
    }
    if (!json_is_object(root.p)) {
        cf::Log::error(cf::format("message bridge: dropped a message that is not a JSON object: %s",
                                  quoted(text).c_str()));
        return false;
    }
    // json_object_get returns a borrowed reference that lives as long as root, so name and params
    // are not released here. A missing key gives null, which json_is_string rejects.
    json_t* name = json_object_get(root.p, kNameField);
    if (!json_is_string(name)) {
        cf::Log::error(cf::format("message bridge: dropped a message without a string \"%s\": %s", kNameField,
                                  quoted(text).c_str()));
        return false;
    }
    std::string method(json_string_value(name), json_string_length(name));
    json_t* params = json_object_get(root.p, kParamsField);
    cf::Json args = params ? fromJansson(params) : cf::Json();

    // Callbacks may add or remove registrations (a panel re-registering itself), so collect the ids first
    // and run an entry only while it is still registered.
    std::vector<uint64_t> ids;
    for (const Entry& e : entries_)
        if (e.name == method) ids.push_back(e.id);
    if (ids.empty()) {
        cf::Log::error(
            cf::format("message bridge: dropped a message for \"%s\": nothing is registered under that name",
                       cf::clipped(method).c_str()));
        return false;
    }
    for (uint64_t id : ids) {
        // Suppose ids 1 and 2 match and callback 1 removes entry 2: the search for 2 finds nothing
        // and it is skipped. An entry that callback 1 adds is not in ids, so it does not see this
        // message.
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;
        Callback callback = it->callback;  // a copy: the callback may remove its own entry
        callback(args);
    }
    return true;
}
