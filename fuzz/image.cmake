# BMP files
tintwise_fuzzer(bmp_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/BmpFuzzer.cpp tintwise_core)
