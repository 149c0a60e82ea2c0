#pragma once
#include "print/PrintLayout.h"

#include <string>

// What the print job draws on: a printer canvas whose origin is the corner of the printable area.
class TPrintTarget {
  public:
    virtual ~TPrintTarget() = default;
    // The printer ended the job itself.
    virtual bool Aborted() const = 0;
    // Lets pending window messages through (so that Cancel is served); true once cancelled.
    virtual bool Cancelled() = 0;
    virtual void ShowImageName(const std::string& name) = 0;
    // Draws the whole image stretched into the box (drawing coordinates).
    virtual void DrawImage(const TPrintedImage& entry, const TBox& box) = 0;
    // The title's width and height in the title font, printer pixels.
    virtual void MeasureText(const std::string& text, int& width, int& height) = 0;
    virtual void DrawText(const std::string& text, const TBox& box) = 0;
    // Starts the next sheet, for copies the printer does not make itself; false on failure.
    virtual bool NewPage() = 0;
};

enum class TPrintOutcome { Finished, Cancelled, PrinterAborted };

// Where an entry lands in drawing coordinates: its place on the paper less the printable-area
// offset, so that the sheet shows exactly what the layout preview shows.
TBox PrintBox(const TPrintedImage& entry, const TPrinterGeometry& printer);
// The title's box for a text of the given size: centred under the image, rounded towards zero.
TBox TitleBox(const TBox& imageBox, int textWidth, int textHeight);

// Draws every entry from the last to the first (the active image on top), each with its title,
// on `pages` sheets (1 when the printer makes the copies itself). Stops before an image when the
// printer aborted or the user cancelled.
TPrintOutcome DrawPrintedImages(const TPrintList& list, const TPrinterGeometry& printer, int pages,
                                TPrintTarget& target);
