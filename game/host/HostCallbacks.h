// What the host calls into the game (besides start-up and the message bridge). A frontend calls these on
// the main thread; the headless script's `host adcolony-available`, `host adcolony-shown` and
// `host share-finished` map onto them.
#pragma once

class App;

/// A video advert is ready: a message box "AdColony ad Available", then the stored
/// "isAdColonyAdAvailable" = true, flushed.
void onAdColonyAdAvailable(App& app);
/// The video advert was shown: a message box "AdColony Video Compelte", then the stored
/// "isAdColonyAdAvailable" = false, flushed.
void onAdColonyVideoShown(App& app);
/// The share sheet finished: the debug line "Sharing Done".
void onShareFinished(App& app);
/// The host scaled its view: nothing to do.
void onScaleView(App& app);
