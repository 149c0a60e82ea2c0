# JPEG reader. Build in its own folder:
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTINTWISE_BUILD_FUZZ=ON -DTINTWISE_BUILD_UI=OFF
#   cmake --build build/fuzz -j2 --target jpeg_fuzzer
#   build/fuzz/bin/jpeg_fuzzer -max_total_time=300 -max_len=65536 <corpus folder> <seed folder>
# Seeds: small files from cjpeg and ImageMagick (baseline, progressive, arithmetic, restarts,
# subsamplings), made by fuzz/jpeg-seeds.sh.

# The harness only sees the code it can trace: give the core coverage and the sanitizers too
# (libjpeg-turbo itself is the system's, uninstrumented).
target_compile_options(tintwise_core PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-sanitize-recover=undefined)
target_link_options(tintwise_core INTERFACE -fsanitize=address,undefined)

tintwise_fuzzer(jpeg_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/JpegFuzzer.cpp tintwise_core)

add_executable(jpeg_fuzzer_replay ${CMAKE_CURRENT_SOURCE_DIR}/JpegFuzzer.cpp)
target_compile_definitions(jpeg_fuzzer_replay PRIVATE TINTWISE_FUZZ_REPLAY)
target_compile_options(jpeg_fuzzer_replay PRIVATE -fsanitize=address,undefined)
target_link_libraries(jpeg_fuzzer_replay PRIVATE tintwise_core)
