# The shared level components: settings panel, level frame, hints, particle bursts, touch-down menu and the
# sound action, and the pictures that ride on skeleton bones.
list(APPEND CF_GAME_SOURCES
  components/HintAnimation.cpp
  components/LevelFrame.cpp
  components/MenuTouchDown.cpp
  components/ParticleSetup.cpp
  components/SettingPanel.cpp
  components/SkeletonSprite.cpp
  components/SoundAction.cpp
)
