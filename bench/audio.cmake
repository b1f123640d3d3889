add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/AudioBench.cpp)
target_link_libraries(bench_audio PRIVATE orb_content orb_platform benchmark::benchmark)
orb_warnings(bench_audio)
