target_sources(orb_play PRIVATE
  play/BallItem.cpp
  play/BoardList.cpp
  play/EventTriggerListener.cpp
  play/GameManager.cpp
  play/GameTurn.cpp
  play/UtilsClass.cpp
)
