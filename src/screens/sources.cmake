set(LAYER_SOURCES)
list(APPEND LAYER_SOURCES screens/PlayScreenFormat.cpp screens/UIManager.cpp screens/TextPopupManager.cpp)
list(APPEND LAYER_SOURCES screens/BlockFader.cpp screens/ScreenFader.cpp screens/InitScene_Start.cpp screens/StartManager.cpp screens/ResetAllData.cpp)
