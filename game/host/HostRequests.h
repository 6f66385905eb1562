// Host requests outside the bridge class: the store page and the main-activity look-up.
#pragma once

#include <string>

/// The store page listing the publisher's other apps.
inline constexpr const char* kMoreAppsUrl = "https://apps.example.org/search?publisher=campfire-games";

/// Asks the host to open `url` (App::current()'s host; nothing without an App).
void hostOpenUrl(const std::string& url);

/// Looks up and calls the main activity's static "getInstance" (no arguments, returns the activity, which
/// the game does not use). Skipped silently when the host has no such method.
void hostGetMainActivity();
