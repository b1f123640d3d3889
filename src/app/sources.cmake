target_sources(orb_app PRIVATE
  app/App.cpp
  app/AppHost.cpp
  app/Autoplay.cpp
  app/BoxFiller.cpp
  app/CommandLine.cpp
  app/EngineHost.cpp
  app/FixedStepClock.cpp
  app/FrameChecker.cpp
  app/ScriptRunner.cpp
  app/StateReport.cpp
)
if(NOT EMSCRIPTEN)
  target_sources(orb_app PRIVATE app/DesktopLoop.cpp)
endif()
if(EMSCRIPTEN)
  target_sources(orb_app PRIVATE app/WebTestHooks.cpp)
  # Nothing calls the test hooks from C++, so the linker would leave their file out.
  target_link_options(orb_app INTERFACE "LINKER:--undefined=orb_ui_center" "LINKER:--undefined=orb_bench_fill_box"
    "LINKER:--undefined=orb_bench_wake_box")
  target_sources(orb_app PRIVATE app/BrowserLoop.cpp)
endif()
