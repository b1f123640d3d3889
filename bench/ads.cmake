add_executable(bench_ads ${CMAKE_CURRENT_LIST_DIR}/AdsBench.cpp)
target_link_libraries(bench_ads PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_ads)
