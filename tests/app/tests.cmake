target_sources(orb_app_tests PRIVATE
  app/CommandLineTest.cpp
  app/FixedStepClockTest.cpp
  app/FrameCheckerTest.cpp
  app/ScriptRunnerTest.cpp
)

# Whole-process runs of the game, as a player or a script would start it.
set(ORB_EXPECT ${CMAKE_CURRENT_LIST_DIR}/expect-exit.sh)
set(ORB_GAME $<TARGET_FILE:orblify>)
set(ORB_RUN_DIR ${CMAKE_BINARY_DIR}/test-runs)
add_test(NAME App.HelpExitsZero COMMAND ${ORB_EXPECT} 0 "usage: orblify" ${ORB_GAME} --help)
add_test(NAME App.UnknownOptionExitsTwo COMMAND ${ORB_EXPECT} 2 "unknown option" ${ORB_GAME} --frobnicate)
add_test(NAME App.BadValueExitsTwo COMMAND ${ORB_EXPECT} 2 "bad --size" ${ORB_GAME} --headless --size huge)
add_test(NAME App.WindowWithoutDisplayExitsTwo
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ${ORB_EXPECT} 2 "--headless" ${ORB_GAME} --data-dir ${ORB_RUN_DIR}/nodisplay)
add_test(NAME App.BadScriptLineExitsTwo
  COMMAND ${ORB_EXPECT} 2 "bad-line.txt:3: unknown command 'jump'" ${ORB_GAME} --headless --quiet
          --data-dir ${ORB_RUN_DIR}/badscript --script ${CMAKE_CURRENT_LIST_DIR}/scripts/bad-line.txt)
# A script that cannot be carried out fails loudly (FILE:LINE: reason, exit 2), never exits 0
# having done less than asked.
add_test(NAME App.ScreenshotNotSavedExitsTwo
  COMMAND ${ORB_EXPECT} 2
          "screenshot-missing-folder.txt:3: screenshot /nonexistent-orblify-folder/x.png not saved: No such file"
          ${ORB_GAME} --headless --quiet --data-dir ${ORB_RUN_DIR}/shot-missing
          --script ${CMAKE_CURRENT_LIST_DIR}/scripts/screenshot-missing-folder.txt)
add_test(NAME App.PressOfAnUnknownNameExitsTwo
  COMMAND ${ORB_EXPECT} 2 "press-typo.txt:3: press: no UI object is named 'button_Strat'"
          ${ORB_GAME} --headless --quiet --data-dir ${ORB_RUN_DIR}/press-typo
          --script ${CMAKE_CURRENT_LIST_DIR}/scripts/press-typo.txt)
add_test(NAME App.ScriptThatIsAFolderExitsTwo
  COMMAND ${ORB_EXPECT} 2 "cannot read script .*: Is a directory" ${ORB_GAME} --headless --quiet
          --data-dir ${ORB_RUN_DIR}/script-folder --script ${CMAKE_CURRENT_LIST_DIR}/scripts)
add_test(NAME App.ScriptWithoutLineEndsExitsTwo
  COMMAND ${ORB_EXPECT} 2 "^/dev/zero:1: line longer than 1 MiB" ${ORB_GAME} --headless --quiet
          --data-dir ${ORB_RUN_DIR}/script-zero --script /dev/zero)
add_test(NAME App.GamesWithoutAutoplayExitsTwo
  COMMAND ${ORB_EXPECT} 2 "--games needs --autoplay" ${ORB_GAME} --headless --games 2)
add_test(NAME App.HugeTiltKeepsItsDirection
  COMMAND ${ORB_EXPECT} 0 "^\\(6\\.94, -6\\.94, 0\\.00\\)$" ${ORB_GAME} --headless
          --data-dir ${ORB_RUN_DIR}/tilt-huge --script ${CMAKE_CURRENT_LIST_DIR}/scripts/tilt-huge.txt)
foreach(mode 2d 3d)
  # A seeded game in each mode, checked every frame: the board list holds exactly the live
  # items (restarts included), positions stay finite and above the floor, the score never falls.
  add_test(NAME App.AutoplayChecked_${mode}
    COMMAND ${ORB_EXPECT} 0 "^game 2 score" ${ORB_GAME} --headless --quiet --seed 11 --mode ${mode}
            --scene MainGame --autoplay --games 2 --check --data-dir ${ORB_RUN_DIR}/autoplay-${mode})
endforeach()
foreach(mode 2d 3d)
  # The same seed and arguments give the same per-game lines in a second run whose heap is laid
  # out differently.
  add_test(NAME App.SameSeedSameGames_${mode}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/same-seed.sh ${ORB_GAME} ${mode} 6 3 ${ORB_RUN_DIR}/same-seed-${mode})
endforeach()
# One whole seeded game per mode pinned to its recorded line: drift in play shows here.
add_test(NAME App.PinnedGames
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/pinned-game.sh ${ORB_GAME} ${CMAKE_CURRENT_LIST_DIR}/pinned-games.txt
          ${ORB_RUN_DIR}/pinned)
# Across launches on one data folder: rate and quit prompts, the best score, the interstitial
# counter, the day-change rule, a revive through a watched ad.
add_test(NAME App.ScenariosAcrossLaunches
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/scenarios.py ${ORB_GAME} ${ORB_RUN_DIR}/scenarios)
# The play field from outside in both modes: a quick flick and drops at both edges of windows
# wider than 2:1 land inside the box with the frame check on.
add_test(NAME App.PlayFieldDrops COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/play_field.py ${ORB_GAME} ${ORB_RUN_DIR}/playfield)
foreach(size 1100x500 2400x500)
  foreach(mode 2d 3d)
    # A whole game in a wide window ends (the floor spans the box) and passes the frame check.
    add_test(NAME App.WideWindowGameEnds_${size}_${mode}
      COMMAND ${ORB_EXPECT} 0 "^game 1 score" ${ORB_GAME} --headless --quiet --seed 11 --mode ${mode} --size ${size}
              --scene MainGame --ads none --autoplay --games 1 --check --data-dir ${ORB_RUN_DIR}/wide-${size}-${mode})
  endforeach()
endforeach()
