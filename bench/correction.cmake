# Pixel correction routines: correction_bench, compared with libvips by correction-side-by-side.
add_executable(correction_bench ${CMAKE_CURRENT_LIST_DIR}/CorrectionBench.cpp)
target_link_libraries(correction_bench PRIVATE tintwise_core benchmark::benchmark)
# The whole "Correct image" and the filter's layer search: operations_bench.
add_executable(operations_bench ${CMAKE_CURRENT_LIST_DIR}/OperationsBench.cpp)
target_link_libraries(operations_bench PRIVATE tintwise_core benchmark::benchmark)
