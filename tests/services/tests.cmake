target_sources(orb_services_tests PRIVATE
  services/AudioManagerTest.cpp
  services/AdsManagerTest.cpp
  services/PersistenceTest.cpp)
