add_executable(bench_ui ${CMAKE_CURRENT_LIST_DIR}/UiBench.cpp)
target_link_libraries(bench_ui PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_ui)
