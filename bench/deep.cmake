# Deep pictures: deep_bench, the 16-bit correction against the 24-bit one (bench/deep-side-by-side).
add_executable(deep_bench ${CMAKE_CURRENT_LIST_DIR}/DeepCorrectionBench.cpp)
target_link_libraries(deep_bench PRIVATE tintwise_core benchmark::benchmark)
