# Region and area overlays on an image window's repaint: overlay_bench.
if(TARGET tintwise_ui)
    add_executable(overlay_bench ${CMAKE_CURRENT_LIST_DIR}/OverlayBench.cpp)
    target_link_libraries(overlay_bench PRIVATE tintwise_ui benchmark::benchmark)
endif()
