# Sources of cf_core. Action sources are collected from their folder (their engineer adds files freely).
file(GLOB CF_ACTION_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/action/*.cpp)
set(CF_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/schedule/Scheduler.cpp
  ${CF_ACTION_SOURCES}
  ${CMAKE_CURRENT_LIST_DIR}/input/TouchDispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/FileUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/TextureCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene/Director.cpp
)
