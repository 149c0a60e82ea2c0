# Correction files (and the JPEG metadata segments a batch carries over)
tintwise_fuzzer(correction_file_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/CorrectionFileFuzzer.cpp
                tintwise_core)
