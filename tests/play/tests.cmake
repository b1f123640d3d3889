target_sources(orb_play_tests PRIVATE
  play/AimDropTest.cpp
  play/BallItemTest.cpp
  play/ContactHandlerTest.cpp
  play/GameTurnTest.cpp
  play/MergeTest.cpp
  play/RestingPileTest.cpp
  play/PlayFieldTest.cpp
  play/ScenarioTest.cpp
  play/SpawnRuleTest.cpp
  play/SweepTest.cpp
)
