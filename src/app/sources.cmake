set(LAYER_SOURCES
  app/App.cpp
  app/AppHost.cpp
  app/CommandLine.cpp
  app/FrameChecker.cpp
  app/ScriptRunner.cpp
  app/StateReport.cpp
)
list(APPEND LAYER_SOURCES app/Autoplay.cpp)
