/*
 * Appends HEIF, AVIF, JPEG XL and camera raw to the table of image types, in that order, each with
 * names, extensions and a load function; HEIF and camera raw pass nullptr where the other two give
 * a save function.
 */
#include "image/LibraryFormats.h"

#include "image/AvifFile.h"
#include "image/HeifFile.h"
#include "image/ImageFiles.h"
#include "image/JxlFile.h"
#include "image/RawFile.h"

void RegisterLibraryImageFormats() {
    AddImageFileType(
        {TImageFormat::Heif, "HEIF", "HEIF", {".heic", ".heif", ".hif"}, LoadHeif, nullptr});
    AddImageFileType(
        {TImageFormat::Avif,
         "AVIF",
         "AVIF",
         {".avif"},
         LoadAvif,
         [](const std::string& name, const TDIBImage& image, TProgramConfiguration& config) {
             return SaveAvif(name, image, config.JpegQuality);
         }});
    AddImageFileType(
        {TImageFormat::Jxl,
         "JPEG XL",
         "JPEG XL",
         {".jxl"},
         LoadJxl,
         [](const std::string& name, const TDIBImage& image, TProgramConfiguration& config) {
             // The setting goes in by reference, so a quality chosen here becomes the starting
             // value of the next save that uses JpegQuality.
             return SaveJxl(name, image, config.JpegQuality);
         }});
    AddImageFileType(
        {TImageFormat::Raw, "Camera raw", "camera raw", RawExtensions(), LoadRaw, nullptr});
}
