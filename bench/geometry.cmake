# Geometry operations: geometry_bench (in-process, against plain copies and table loops) and
# geometry_run (one operation N times on a BMP file), which geometry-side-by-side runs in turns
# with the same work done by Pillow in a Python process.
add_executable(geometry_bench ${CMAKE_CURRENT_LIST_DIR}/GeometryBench.cpp)
target_link_libraries(geometry_bench PRIVATE tintwise_core benchmark::benchmark)
add_executable(geometry_run ${CMAKE_CURRENT_LIST_DIR}/GeometryRun.cpp)
target_link_libraries(geometry_run PRIVATE tintwise_core)
# The yardstick of loading a file whole, for bmp-side-by-side.
add_executable(read_into_block ${CMAKE_CURRENT_LIST_DIR}/ReadIntoBlock.cpp)
