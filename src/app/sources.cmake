set(LAYER_SOURCES
  app/App.cpp
  app/CommandLine.cpp
  app/ScriptRunner.cpp
)
