# The readers built on the formats' own libraries. Seeds: fuzz/formats-seeds.sh.
#   build/fuzz/bin/heif_fuzzer -max_total_time=600 -max_len=65536 <corpus> <heif seeds>
#   (the same for avif_fuzzer, jxl_fuzzer and raw_fuzzer with their seeds)
tintwise_fuzzer(heif_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/HeifFuzzer.cpp tintwise_core)
tintwise_fuzzer(avif_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/AvifFuzzer.cpp tintwise_core)
tintwise_fuzzer(jxl_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/JxlFuzzer.cpp tintwise_core)
tintwise_fuzzer(raw_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/RawFuzzer.cpp tintwise_core)
