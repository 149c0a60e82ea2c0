# The TIFF reader, built from its sources with coverage for the fuzzer.
add_library(tintwise-tiff-fuzz STATIC ${TINTWISE_TIFF_SOURCES})
target_include_directories(tintwise-tiff-fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src/tiff)
target_compile_options(tintwise-tiff-fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-sanitize-recover=undefined)
tintwise_fuzzer(TiffFuzzer ${CMAKE_CURRENT_SOURCE_DIR}/TiffFuzzer.cpp tintwise-tiff-fuzz)
