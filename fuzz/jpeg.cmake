# JPEG reader. Seeds: small files from cjpeg and ImageMagick (baseline, progressive, arithmetic,
# restarts, subsamplings), made by fuzz/jpeg-seeds.sh.
#   build/fuzz/bin/jpeg_fuzzer -max_total_time=300 -max_len=65536 <corpus folder> <seed folder>
tintwise_fuzzer(jpeg_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/JpegFuzzer.cpp tintwise_core)
