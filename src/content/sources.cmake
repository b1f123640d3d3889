set(LAYER_SOURCES)
list(APPEND LAYER_SOURCES content/Skins.cpp)
