// Hooks the level scenes into level selection and the scenes nothing starts into the scene registry.
#pragma once

#include <string>

/// Registers every scene the game has with the scene registry: the levels written so far under their strip
/// numbers (so level selection starts them) and the scenes no menu starts. The program calls it once at
/// start, next to registerMenuScenes(); calling it again changes nothing.
void registerLevelScenes();

/// Makes the registered scene `name` the first scene of the launch instead of the title screen (a level
/// gets the globals level selection would set before it). Unknown names return false with `error` listing
/// the known ones.
bool startWithScene(const std::string& name, std::string& error);

/// The names of every registered scene, one a line, levels first.
std::string sceneListText();
