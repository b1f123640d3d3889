target_sources(orb_content_tests PRIVATE
  content/AuthoredBoardTest.cpp
  content/BoardGuidesTest.cpp
  content/ClipsTest.cpp
  content/IconsTest.cpp
  content/SkinsTest.cpp
)
