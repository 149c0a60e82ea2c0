# Image window painting: view_bench.
add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/ViewBench.cpp)
target_link_libraries(view_bench PRIVATE tintwise_core benchmark::benchmark)
# Start-up: the smallest Qt Widgets program with a main window, for bench/startup-side-by-side.
if(TARGET tintwise_ui)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(minimal_window ${CMAKE_CURRENT_LIST_DIR}/MinimalWindow.cpp)
    target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
endif()
