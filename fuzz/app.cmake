# Configuration
tintwise_fuzzer(configuration_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ConfigurationFuzzer.cpp tintwise_core)
