add_executable(bench_physics2d ${CMAKE_CURRENT_LIST_DIR}/Physics2DBench.cpp)
target_link_libraries(bench_physics2d PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_physics2d)
