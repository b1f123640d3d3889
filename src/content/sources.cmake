target_sources(orb_content PRIVATE
  content/Clips.cpp
  content/Music.cpp
  content/Curtain.cpp
  content/FirstScene.cpp
  content/Glyphs.cpp
  content/MainGameBoard.cpp
  content/MainGameScreens.cpp
  content/PlayField.cpp
  content/Scenes.cpp
  content/SkinArt.cpp
  content/Skins.cpp
  content/StartMenu.cpp
  content/TexturePainter.cpp
)
