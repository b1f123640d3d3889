target_sources(orb_platform_tests PRIVATE
  platform/storage/DataFolderTest.cpp
  platform/storage/JsonRecordTest.cpp
  platform/storage/PlayerPrefsTest.cpp
)
