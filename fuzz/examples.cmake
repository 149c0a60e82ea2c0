# Example files
tintwise_fuzzer(show_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ShowFuzzer.cpp tintwise_core)
