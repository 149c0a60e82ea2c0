/*
 * Binds libtiff at run time and hands out one table of its functions, shared by the whole program.
 * The first call loads the library and looks up each function; later calls return the same table,
 * whether or not that succeeded. Loaded must be tested before a function in the table is called.
 */
#include "image/LibtiffFunctions.h"

#include "base/LateLibrary.h"

const TLibtiff& Libtiff() {
    // A local static is initialised once even when several threads arrive together, and a failed
    // load is not tried again until the program restarts.
    static const TLibtiff table = [] {
        TLibtiff t;
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call, and RTLD_LOCAL
        // keeps the library's names from serving other libraries' lookups. The handle is not
        // closed, because the table's pointers lead into the library.
        void* library = dlopen("libtiff.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library) return t;
        // The chain stops at the first name not found, leaving the later entries unset, so Loaded
        // becomes true only with the full set. A libtiff without TIFFOpenOptionsAlloc, for
        // example, counts as not loaded.
        t.Loaded = ResolveFunction(library, "TIFFClientOpenExt", t.ClientOpenExt) &&
                   ResolveFunction(library, "TIFFClose", t.Close) &&
                   ResolveFunction(library, "TIFFGetField", t.GetField) &&
                   ResolveFunction(library, "TIFFGetFieldDefaulted", t.GetFieldDefaulted) &&
                   ResolveFunction(library, "TIFFGetStrileByteCount", t.GetStrileByteCount) &&
                   ResolveFunction(library, "TIFFIsTiled", t.IsTiled) &&
                   ResolveFunction(library, "TIFFNumberOfStrips", t.NumberOfStrips) &&
                   ResolveFunction(library, "TIFFNumberOfTiles", t.NumberOfTiles) &&
                   ResolveFunction(library, "TIFFOpen", t.Open) &&
                   ResolveFunction(library, "TIFFOpenOptionsAlloc", t.OpenOptionsAlloc) &&
                   ResolveFunction(library, "TIFFOpenOptionsFree", t.OpenOptionsFree) &&
                   ResolveFunction(library, "TIFFOpenOptionsSetErrorHandlerExtR",
                                   t.OpenOptionsSetErrorHandlerExtR) &&
                   ResolveFunction(library, "TIFFOpenOptionsSetMaxSingleMemAlloc",
                                   t.OpenOptionsSetMaxSingleMemAlloc) &&
                   ResolveFunction(library, "TIFFOpenOptionsSetWarningHandlerExtR",
                                   t.OpenOptionsSetWarningHandlerExtR) &&
                   ResolveFunction(library, "TIFFRGBAImageBegin", t.RGBAImageBegin) &&
                   ResolveFunction(library, "TIFFRGBAImageEnd", t.RGBAImageEnd) &&
                   ResolveFunction(library, "TIFFRGBAImageGet", t.RGBAImageGet) &&
                   ResolveFunction(library, "TIFFRGBAImageOK", t.RGBAImageOK) &&
                   ResolveFunction(library, "TIFFReadEncodedStrip", t.ReadEncodedStrip) &&
                   ResolveFunction(library, "TIFFReadScanline", t.ReadScanline) &&
                   ResolveFunction(library, "TIFFScanlineSize64", t.ScanlineSize64) &&
                   ResolveFunction(library, "TIFFSetErrorHandler", t.SetErrorHandler) &&
                   ResolveFunction(library, "TIFFSetField", t.SetField) &&
                   ResolveFunction(library, "TIFFSetWarningHandler", t.SetWarningHandler) &&
                   ResolveFunction(library, "TIFFStripSize", t.StripSize) &&
                   ResolveFunction(library, "TIFFWriteEncodedStrip", t.WriteEncodedStrip) &&
                   ResolveFunction(library, "TIFFWriteScanline", t.WriteScanline);
        return t;
    }();
    return table;
}
