# JPEG load and save; bench/jpeg-side-by-side compares them with djpeg and cjpeg.
find_package(JPEG REQUIRED)
add_executable(jpeg_bench ${CMAKE_CURRENT_SOURCE_DIR}/JpegBench.cpp)
target_link_libraries(jpeg_bench PRIVATE tintwise_core JPEG::JPEG benchmark::benchmark)
