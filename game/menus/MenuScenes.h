// Hooks the menu screens into the program.
#pragma once

/// Makes the title screen the first scene of every launch. The program calls it once at start, before the
/// launch; calling it again changes nothing.
void registerMenuScenes();
