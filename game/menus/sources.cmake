# The menu screens: title screen, level selection, the paged strip, strings and the language popup.
list(APPEND CF_GAME_SOURCES
  menus/LanguageSelection.cpp
  menus/Main_screen.cpp
  menus/MenuActions.cpp
  menus/MenuLayout.cpp
  menus/MenuScenes.cpp
  menus/QIMScrollingMenuNew.cpp
  menus/QimMultiLanguageString.cpp
  menus/ScrollLayer.cpp
  menus/level_screen.cpp
)
# The menus draw skeletons and particles and read the string table (cf_render); cf_game is defined after
# this file is read, so the link is added once the folder is done.
cmake_language(DEFER CALL target_link_libraries cf_game PUBLIC cf_skeleton cf_render)
