# Pixel correction routines: correction_bench, compared with libvips by correction-side-by-side.
add_executable(correction_bench ${CMAKE_CURRENT_LIST_DIR}/CorrectionBench.cpp)
target_link_libraries(correction_bench PRIVATE tintwise_core benchmark::benchmark)
# The whole "Correct image" and the filter's layer search: operations_bench.
add_executable(operations_bench ${CMAKE_CURRENT_LIST_DIR}/OperationsBench.cpp)
target_link_libraries(operations_bench PRIVATE tintwise_core benchmark::benchmark)
# The joint solve of the references and the region report: solve_bench (bench/solve-side-by-side).
add_executable(solve_bench ${CMAKE_CURRENT_LIST_DIR}/SolveBench.cpp)
target_link_libraries(solve_bench PRIVATE tintwise_core benchmark::benchmark)
# The References dock's update after a correction: references_dock_bench.
if(TARGET tintwise_ui)
    add_executable(references_dock_bench ${CMAKE_CURRENT_LIST_DIR}/ReferencesDockBench.cpp)
    target_link_libraries(references_dock_bench PRIVATE tintwise_ui benchmark::benchmark)
endif()
