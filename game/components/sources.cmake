# The shared level components: settings panel, level frame, hints, particle bursts, touch-down menu, the
# sound action, the pictures that ride on skeleton bones, the reveal mask and the camp backdrop.
list(APPEND CF_GAME_SOURCES
  components/Common_Bg_campView.cpp
  components/HintAnimation.cpp
  components/LevelFrame.cpp
  components/Mask_For_Nail.cpp
  components/MenuTouchDown.cpp
  components/ParticleSetup.cpp
  components/SettingPanel.cpp
  components/SkeletonSprite.cpp
  components/SoundAction.cpp
)
