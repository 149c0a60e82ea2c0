# Panorama composition and canvas painting: panorama_bench.
add_executable(panorama_bench ${CMAKE_CURRENT_LIST_DIR}/PanoramaBench.cpp)
target_link_libraries(panorama_bench PRIVATE tintwise_core benchmark::benchmark)
