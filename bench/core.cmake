add_executable(bench_core ${CMAKE_CURRENT_LIST_DIR}/CoreBench.cpp)
target_link_libraries(bench_core PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_core)
