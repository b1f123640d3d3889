# The browser page: link settings of the game when built with Emscripten (scripts/build-web.sh).

# The static builds of the SDL add-ons export only their -static targets.
foreach(lib SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib} AND TARGET ${lib}-static)
    add_library(${lib} ALIAS ${lib}-static)
  endif()
endforeach()

# The game's own code runs every frame and is built for speed (-O2 costs 21 KB gzip over -Os
# and takes about a third off the wasm side of a play-scene frame); the libraries that do not
# run every frame are built for size by scripts/build-web.sh. Exceptions are off (a throw
# aborts the page).
set(ORB_WEB_OPT "-O2" CACHE STRING "Optimisation level of the game's own code in the page")
set(CMAKE_C_FLAGS_RELEASE "${ORB_WEB_OPT} -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "${ORB_WEB_OPT} -DNDEBUG")
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)

set(ORB_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "Folder holding the DejaVuSans.ttf and DejaVuSans-Bold.ttf preloaded into the page")
option(ORB_WEB_CLOSURE "Minify the page's JavaScript with the closure compiler (EM_CLOSURE_COMPILER)" ON)

# Links `target` into index.html/.js/.wasm/.data in the build folder's top.
function(orb_web_page target)
  set(shell ${CMAKE_SOURCE_DIR}/web/shell.html)
  set(storage ${CMAKE_SOURCE_DIR}/src/platform/web/browser-storage.js)
  set(audio_context ${CMAKE_SOURCE_DIR}/web/audio-context.js)
  # The sound's worklet runs in a scope of its own, loaded from a string of the page's script
  # (no file of its own to fetch and cache): written here as Module['orbSoundWorklet'].
  set(worklet ${CMAKE_SOURCE_DIR}/web/sound-worklet.js)
  set(worklet_js ${CMAKE_BINARY_DIR}/sound-worklet-source.js)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${worklet})
  file(READ ${worklet} source)
  # Without its comments and indentation (the file has no "//" in a string).
  string(REGEX REPLACE "[ ]*// [^\n]*" "" source "${source}")
  string(REGEX REPLACE "\n[ \n]*" "\n" source "${source}")
  string(REPLACE "\\" "\\\\" source "${source}")
  string(REPLACE "\"" "\\\"" source "${source}")
  string(REPLACE "\n" "\\n" source "${source}")
  file(WRITE ${worklet_js} "Module['orbSoundWorklet'] = \"${source}\";\n")
  # Emscripten only looks up these runtime functions when they are named before the link
  # starts; without them the page dies before its first frame. The `$` names need a file.
  set(response ${CMAKE_BINARY_DIR}/web-library-funcs.rsp)
  file(WRITE ${response} "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\$autoResumeAudioContext,\$dynCall\n")
  # The code opens the fonts by their system paths; the page holds them at the same paths.
  set(fonts "")
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    # SHELL: keeps the repeated flag, which the option list would otherwise fold into one.
    list(APPEND fonts "SHELL:--preload-file ${ORB_WEB_FONT_DIR}/${font}@/usr/share/fonts/truetype/dejavu/${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMINIFY_HTML=0
    # The drawing uses WebGL 1 as it is, no extension: turning on every one the browser offers
    # cost the page's start about 100 ms of a slow phone's time.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sEXPORTED_FUNCTIONS=_main,_orb_state_json
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    "SHELL:--pre-js ${storage}" "SHELL:--pre-js ${audio_context}" "SHELL:--pre-js ${worklet_js}" "@${response}" "SHELL:--shell-file ${shell}" ${fonts})
  if(ORB_WEB_CLOSURE AND DEFINED ENV{EM_CLOSURE_COMPILER})
    target_link_options(${target} PRIVATE --closure 1)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LINK_DEPENDS "${shell};${storage};${audio_context};${worklet_js};${ORB_WEB_FONT_DIR}/DejaVuSans.ttf;${ORB_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
  # The page's other files (manifest, service worker, icons, styles) go beside it; the service
  # worker's cache version is a hash of the linked files, so this runs after every link.
  if(EXISTS ${CMAKE_SOURCE_DIR}/web/build-assets.sh)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND bash ${CMAKE_SOURCE_DIR}/web/build-assets.sh page ${CMAKE_BINARY_DIR}
      VERBATIM)
  endif()
endfunction()
