set(LAYER_SOURCES)
list(APPEND LAYER_SOURCES screens/PlayScreenFormat.cpp screens/UIManager.cpp screens/TextPopupManager.cpp)
