# Pixel correction routines: correction_bench, compared with libvips by correction-side-by-side.
add_executable(correction_bench ${CMAKE_CURRENT_LIST_DIR}/CorrectionBench.cpp)
target_link_libraries(correction_bench PRIVATE tintwise_core benchmark::benchmark)
