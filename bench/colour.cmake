# Colour management: repaint through the display tiles (colour_bench), and converting to sRGB
# as a whole process (colour_convert) for bench/colour-side-by-side.
if(TARGET tintwise_ui)
    find_package(Qt6 REQUIRED COMPONENTS Gui)
    add_executable(colour_bench ${CMAKE_CURRENT_LIST_DIR}/ColourBench.cpp)
    target_link_libraries(colour_bench PRIVATE tintwise_core Qt6::Gui benchmark::benchmark)
endif()
add_executable(colour_convert ${CMAKE_CURRENT_LIST_DIR}/ColourConvert.cpp)
target_link_libraries(colour_convert PRIVATE tintwise_core)
