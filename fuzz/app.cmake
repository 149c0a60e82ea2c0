# Configuration
tintwise_fuzzer(configuration_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ConfigurationFuzzer.cpp tintwise_core)
# The used-areas file of the print dialog
#   build/fuzz/bin/prn_fuzzer -max_total_time=600 -max_len=4096 <corpus folder>
tintwise_fuzzer(prn_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/PrnFuzzer.cpp tintwise_core)
