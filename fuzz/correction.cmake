# Collection files
tintwise_fuzzer(collection_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/CollectionFuzzer.cpp tintwise_core)
