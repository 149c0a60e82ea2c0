# BMP files
tintwise_fuzzer(bmp_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/BmpFuzzer.cpp tintwise_core)
# Colour profiles and metadata (ICC, the profile of TIFF and JPEG, EXIF/XMP/IPTC through Exiv2).
#   build/fuzz/bin/colour_metadata_fuzzer -max_total_time=600 -max_len=65536 <corpus> <seeds>
tintwise_fuzzer(colour_metadata_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ColourMetadataFuzzer.cpp
                tintwise_core)
# The readers that turn the common variants into 24-bit images. Seeds: fuzz/open-seeds.sh.
#   build/fuzz/bin/bmp_convert_fuzzer -max_total_time=600 -max_len=65536 <corpus> <bmp seeds>
#   build/fuzz/bin/tiff_fallback_fuzzer -max_total_time=600 -max_len=65536 <corpus> <tiff seeds>
#   build/fuzz/bin/png_fuzzer -max_total_time=600 -max_len=65536 <corpus> <png seeds>
#   build/fuzz/bin/webp_fuzzer -max_total_time=600 -max_len=65536 <corpus> <webp seeds>
tintwise_fuzzer(bmp_convert_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/BmpConvertFuzzer.cpp tintwise_core)
tintwise_fuzzer(tiff_fallback_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/TiffFallbackFuzzer.cpp
                tintwise_core)
tintwise_fuzzer(png_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/PngFuzzer.cpp tintwise_core)
tintwise_fuzzer(webp_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/WebpFuzzer.cpp tintwise_core)
