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
