target_sources(orb_services_tests PRIVATE
  services/AdsManagerTest.cpp
  services/AudioManagerTest.cpp
  services/PersistenceTest.cpp
)
