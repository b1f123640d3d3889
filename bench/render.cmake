add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/RenderBench.cpp)
target_link_libraries(bench_render PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_render)
