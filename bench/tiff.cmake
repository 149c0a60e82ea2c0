# TIFF library: reading and writing a 6000 × 4000 image; tiff_copy for the side-by-side script.
add_executable(tiff_bench ${CMAKE_CURRENT_SOURCE_DIR}/TiffBench.cpp)
target_link_libraries(tiff_bench PRIVATE tintwise-tiff benchmark::benchmark)
add_executable(tiff_copy ${CMAKE_CURRENT_SOURCE_DIR}/TiffCopy.cpp)
target_link_libraries(tiff_copy PRIVATE tintwise-tiff)
