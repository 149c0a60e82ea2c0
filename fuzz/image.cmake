# BMP files
tintwise_fuzzer(bmp_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/BmpFuzzer.cpp tintwise_core)
# Colour profiles and metadata (ICC, the profile of TIFF and JPEG, EXIF/XMP/IPTC through Exiv2).
#   build/fuzz/bin/colour_metadata_fuzzer -max_total_time=600 -max_len=65536 <corpus> <seeds>
tintwise_fuzzer(colour_metadata_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/ColourMetadataFuzzer.cpp
                tintwise_core)
# The readers that turn the common variants into 24-bit images. Seeds: fuzz/open-seeds.sh.
#   build/fuzz/bin/bmp_convert_fuzzer -max_total_time=600 -max_len=65536 <corpus> <bmp seeds>
#   build/fuzz/bin/tiff_fallback_fuzzer -max_total_time=600 -max_len=65536 <corpus> <tiff seeds>
#   build/fuzz/bin/qt_image_fuzzer -max_total_time=600 -max_len=65536 <corpus> <png seeds>
tintwise_fuzzer(bmp_convert_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/BmpConvertFuzzer.cpp tintwise_core)
tintwise_fuzzer(tiff_fallback_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/TiffFallbackFuzzer.cpp
                tintwise_core)
find_package(Qt6 COMPONENTS Gui)
if(Qt6Gui_FOUND)
    tintwise_fuzzer(qt_image_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/QtImageFuzzer.cpp tintwise_core
                    Qt6::Gui)
    foreach(target qt_image_fuzzer qt_image_fuzzer_replay)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/image/ui/QtImageFormats.cpp)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    endforeach()
endif()
