add_executable(bench_physics3d ${CMAKE_CURRENT_LIST_DIR}/Physics3DBench.cpp)
target_link_libraries(bench_physics3d PRIVATE orb_platform benchmark::benchmark_main)
orb_warnings(bench_physics3d)
