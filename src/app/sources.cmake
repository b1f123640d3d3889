target_sources(orb_app PRIVATE
  app/App.cpp
  app/AppHost.cpp
  app/Autoplay.cpp
  app/CommandLine.cpp
  app/FixedStepClock.cpp
  app/FrameChecker.cpp
  app/ScriptRunner.cpp
  app/StateReport.cpp
)
if(EMSCRIPTEN)
  target_sources(orb_app PRIVATE app/WebBenchHooks.cpp)
  target_sources(orb_app PRIVATE app/BrowserLoop.cpp)
endif()
