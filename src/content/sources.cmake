set(LAYER_SOURCES)
list(APPEND LAYER_SOURCES content/Scenes.cpp)
list(APPEND LAYER_SOURCES content/MainGameBoard.cpp content/Skins.cpp)
list(APPEND LAYER_SOURCES content/Clips.cpp)
