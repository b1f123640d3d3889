target_sources(orb_play_tests PRIVATE
  play/GameTurnTest.cpp
)
