add_executable(bench_board ${CMAKE_CURRENT_LIST_DIR}/BoardBench.cpp)
target_link_libraries(bench_board PRIVATE orb_app orb_content benchmark::benchmark_main)
orb_warnings(bench_board)
