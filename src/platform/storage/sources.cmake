target_sources(orb_platform PRIVATE
  platform/storage/DataFolder.cpp
  platform/storage/PlayerPrefs.cpp
)
