# The Debian package: `scripts/make-package` configures with CMAKE_INSTALL_PREFIX=/usr and runs
# CPack's DEB generator. The program keeps its folder (TIFF library, help pages, the examples'
# pictures) under lib/tintwise, with bin/tintwise linking to it; what the desktop reads (entry,
# AppStream, icons, MIME types, manual page) goes to the usual places under share/.

set(TINTWISE_APP_ID "org.tintwise.Tintwise")
set(package_dir ${PROJECT_SOURCE_DIR}/resources/package)
set(package_out ${CMAKE_BINARY_DIR}/package-files)

install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/tintwise.desktop
        DESTINATION share/applications RENAME ${TINTWISE_APP_ID}.desktop)
install(FILES ${package_dir}/${TINTWISE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/tintwise.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tintwise-256.png
        DESTINATION share/icons/hicolor/256x256/apps RENAME tintwise.png)
install(FILES ${package_dir}/tintwise-mime.xml
        DESTINATION share/mime/packages RENAME tintwise.xml)
# Marks the installed program folder: settings then go to the user's configuration folder, never
# beside the program under /usr, whoever runs it.
install(FILES ${package_dir}/installed DESTINATION lib/tintwise)

# The manual page and the changelog go compressed, as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${package_out}/tintwise.1.gz ${package_out}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_out}
    COMMAND ${GZIP_PROGRAM} -9n -c ${package_dir}/tintwise.1 > ${package_out}/tintwise.1.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${package_dir}/changelog > ${package_out}/changelog.gz
    DEPENDS ${package_dir}/tintwise.1 ${package_dir}/changelog
    VERBATIM)
add_custom_target(tintwise_package_files ALL
    DEPENDS ${package_out}/tintwise.1.gz ${package_out}/changelog.gz)
install(FILES ${package_out}/tintwise.1.gz DESTINATION share/man/man1)
install(FILES ${package_out}/changelog.gz ${package_dir}/copyright DESTINATION share/doc/tintwise)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tintwise developers <developers@tintwise.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour correction of photographs and scanned images")
# The first line of the package's description is the summary above; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tintwise corrects the colours of photographs and scans: draw reference\nregions (white, black, gray, colour) on a picture, pick the colours they\nshould have and press Start. It rotates, resizes and crops, stitches\npanoramas, prints, corrects whole batches from a window or the command\nline, and plays demonstrations of its own interface.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tintwise_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tintwise.org/")
# Dependencies come from the shared libraries the program and its TIFF library link
# (dpkg-shlibdeps). What no ELF file names is added here: the Qt platform plug-in and the
# libraries the program opens when first needed (libtiff for the TIFF files its own library
# refuses, the readers of HEIF, AVIF, JPEG XL and camera raw files; the print service's and the
# scanner access library, without which printing and scanning say so and the rest works).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libtiff6, libheif1, libavif15, libjxl0.7, libraw20")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, libsane1, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
