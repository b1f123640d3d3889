set(LAYER_SOURCES
  play/GameTurn.cpp
)
