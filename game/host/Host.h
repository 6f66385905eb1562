// The host application as the game sees it: static methods looked up by class, name and signature, and
// the few services the host shows itself (a web address, a system message box).
//
// A lookup that fails is not an error: the caller skips the call silently and the game goes on as if it had
// been made. Backends: RecordingHost (tests, headless), DesktopHost (desktop window).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "runtime/formats/Json.h"

/// One argument of a host call: a text, a 32-bit integer or a flag.
using HostArg = std::variant<std::string, int, bool>;

/// A host static method: class (slash-separated, "org/campfire/GameActivity"), name and type signature
/// ("()V", "(Ljava/lang/String;)V").
struct HostMethod {
    std::string className;
    std::string name;
    std::string signature;
};

class Host {
  public:
    virtual ~Host() = default;

    /// Looks the static method up; false means the host has no such method ("not found").
    virtual bool findStaticMethod(const HostMethod& method) = 0;
    /// Calls a method that `findStaticMethod` found, with the arguments in order. The host copies what it
    /// keeps; nothing of the call outlives it.
    virtual void callStaticMethod(const HostMethod& method, const std::vector<HostArg>& args) = 0;
    /// Asks the host to open a web address (the store page).
    virtual void openUrl(const std::string& url) = 0;
    /// Shows a system message box with a title and a text.
    virtual void showMessageBox(const std::string& title, const std::string& text) = 0;
};

/// Looks `method` up and, when the host has it, calls it. Returns false when the call was skipped.
bool callHostStatic(Host& host, const HostMethod& method, const std::vector<HostArg>& args = {});

/// The arguments as a JSON array (texts, integers and booleans as themselves), for events and logs.
cf::Json hostArgsToJson(const std::vector<HostArg>& args);
