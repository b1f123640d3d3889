target_sources(orb_screens PRIVATE
  screens/BlockFader.cpp
  screens/InitScene_Start.cpp
  screens/PlayScreenFormat.cpp
  screens/ResetAllData.cpp
  screens/ScreenFader.cpp
  screens/StartManager.cpp
  screens/TextPopupManager.cpp
  screens/UIManager.cpp
  screens/WidgetActions.cpp
)
