target_sources(orb_app_tests PRIVATE
  app/CommandLineTest.cpp
  app/ScriptRunnerTest.cpp
)
