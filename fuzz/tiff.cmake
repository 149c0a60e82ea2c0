# The TIFF reader, built from its sources with coverage for the fuzzer.
add_library(tintwise-tiff-fuzz STATIC ${TINTWISE_TIFF_SOURCES})
target_include_directories(tintwise-tiff-fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src/tiff)
target_compile_options(tintwise-tiff-fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
tintwise_fuzzer(TiffFuzzer ${CMAKE_CURRENT_SOURCE_DIR}/TiffFuzzer.cpp tintwise-tiff-fuzz)

add_executable(TiffFuzzer_replay ${CMAKE_CURRENT_SOURCE_DIR}/TiffFuzzer.cpp)
target_compile_definitions(TiffFuzzer_replay PRIVATE TINTWISE_FUZZ_REPLAY)
target_compile_options(TiffFuzzer_replay PRIVATE -fsanitize=address,undefined)
target_link_options(TiffFuzzer_replay PRIVATE -fsanitize=address,undefined)
target_link_libraries(TiffFuzzer_replay PRIVATE tintwise-tiff-fuzz)
