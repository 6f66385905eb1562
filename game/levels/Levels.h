// Hooks the level scenes into level selection.
#pragma once

/// Registers the scene factory of every level written so far with level selection (levels 2, 3, 5, 9 and
/// 10). The program calls it once at start, next to registerMenuScenes(); calling it again changes nothing.
void registerLevelScenes();
