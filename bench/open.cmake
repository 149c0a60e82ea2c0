# Opening files our TIFF library refuses: the libtiff fall-back as a whole process, for
# bench/tiff-fallback-side-by-side.sh.
add_executable(tiff_fallback_read ${CMAKE_CURRENT_SOURCE_DIR}/TiffFallbackRead.cpp)
target_link_libraries(tiff_fallback_read PRIVATE tintwise_core)

# Opening a picture as the program does, as a whole process, for bench/formats-side-by-side
# (HEIF, AVIF and JPEG XL against the projects' own decoders).
add_executable(open_run ${CMAKE_CURRENT_SOURCE_DIR}/OpenRun.cpp)
target_link_libraries(open_run PRIVATE tintwise_core)
