# Opening files our TIFF library refuses: the libtiff fall-back as a whole process, for
# bench/tiff-fallback-side-by-side.sh.
add_executable(tiff_fallback_read ${CMAKE_CURRENT_SOURCE_DIR}/TiffFallbackRead.cpp)
target_link_libraries(tiff_fallback_read PRIVATE tintwise_core)
