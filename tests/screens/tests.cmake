target_sources(orb_screens_tests PRIVATE
  screens/FaderDrawTest.cpp
  screens/FaderTest.cpp
  screens/InitSceneTest.cpp
  screens/PlayScreenBombTest.cpp
  screens/PlayScreenEndTest.cpp
  screens/PlayScreenFormatTest.cpp
  screens/PlayScreenLayoutTest.cpp
  screens/PlayScreenMenuTest.cpp
  screens/PlayScreenSetupTest.cpp
  screens/ResetAllDataTest.cpp
  screens/StartMenuArtTest.cpp
  screens/StartMenuLayoutTest.cpp
  screens/StartMenuTest.cpp
  screens/TextPopupManagerTest.cpp
)
