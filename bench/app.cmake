# Image window painting: view_bench.
add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/ViewBench.cpp)
target_link_libraries(view_bench PRIVATE tintwise_core benchmark::benchmark)
