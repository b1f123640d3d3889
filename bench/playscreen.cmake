add_executable(bench_playscreen ${CMAKE_CURRENT_LIST_DIR}/PlayScreenBench.cpp)
target_link_libraries(bench_playscreen PRIVATE orb_app orb_content benchmark::benchmark_main)
orb_warnings(bench_playscreen)
