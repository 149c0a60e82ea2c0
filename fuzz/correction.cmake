# Collection files
tintwise_fuzzer(collection_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/CollectionFuzzer.cpp tintwise_core)
# Reference chart files (CGATS)
tintwise_fuzzer(chart_file_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ChartFileFuzzer.cpp tintwise_core)
