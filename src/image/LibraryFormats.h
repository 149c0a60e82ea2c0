#pragma once

// Adds the formats read through their own libraries to the table of image file types, after
// the ones already there: HEIF (.heic, .heif, .hif), AVIF (.avif), JPEG XL (.jxl), each read and
// written, and camera raw (.dng, .cr2, .nef and the others), read. The libraries themselves are
// loaded only when a file of their kind is first opened or saved.
void RegisterLibraryImageFormats();
