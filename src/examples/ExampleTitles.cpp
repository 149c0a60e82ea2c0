/*
 * Holds the fixed menu titles of the built-in examples as one constant table, indexed from 0, so
 * example n has its title at n - 1.
 */
#include "examples/ExampleTitles.h"

// An entry missing here would leave a null pointer at the end, not a compile error.
const char* const kExampleTitles[kBuiltInExamples] = {
    "1. Automatic color correction",
    "2. Correction of grass color",
    "3. Color correction in a single color style",
    "4. Use of a reference color for color and brightness correction",
    "5. Concentration to the main object",
    "6. Use of a reference white for contrast expansion",
    "7. Use of a reference white to remove background from incandescent lamps",
    "8. Brightness expansion and automatic color correction",
    "9. Can of coffee",
    "10. Layer filling and transfer",
    "11. Simultaneous printing of all images",
    "12. Combined use of image and layer correction",
    "13. Use of hatching at layer correction",
    "14. Panorama",
    "15. Repeated color correction",
    "16."};
