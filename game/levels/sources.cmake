# The level scenes, one source pair per level, and their registration with level selection.
list(APPEND CF_GAME_SOURCES
  levels/character_dressup.cpp
  levels/LevelSupport.cpp
  levels/Levels.cpp
  levels/Phase1_makeTentFlag.cpp
  levels/Phase1_makeTentView.cpp
  levels/Phase10_ShootView.cpp
  levels/Phase11_BowView.cpp
  levels/Phase12_rides_on_Water.cpp
  levels/Phase13_Boat_rides.cpp
  levels/Phase8_nightParty.cpp
  levels/Phase8_nightPartyFeast.cpp
  levels/Phase8_nightPartyFire.cpp
  levels/Phase_2.cpp
  levels/phase3_catchFish.cpp
  levels/phase5_dressup.cpp
  levels/phase14_sketchView.cpp
  levels/Phase_4.cpp
  levels/Phase_7.cpp
  levels/phase_9.cpp
  levels/phase6_hitview.cpp
)
