/*
 * Draws a print list on a target sheet by sheet, turning paper positions into drawing positions
 * and placing each title from its image's box.
 */
#include "print/PrintJob.h"

TBox PrintBox(const TPrintedImage& entry, const TPrinterGeometry& printer) {
    return {entry.Left - printer.OffsetX, entry.Top - printer.OffsetY, entry.Width, entry.Height};
}

// A title wider than its image sticks out on both sides: width 100 with text 130 shifts it by -15.
TBox TitleBox(const TBox& imageBox, int textWidth, int textHeight) {
    return {imageBox.Left + (imageBox.Width - textWidth) / 2, imageBox.Top + imageBox.Height,
            textWidth, textHeight};
}

TPrintOutcome DrawPrintedImages(const TPrintList& list, const TPrinterGeometry& printer, int pages,
                                TPrintTarget& target) {
    for (int page = 0; page < pages; ++page) {
        // The first sheet must already be open: three pages make two NewPage calls.
        if (page > 0 && !target.NewPage()) return TPrintOutcome::PrinterAborted;
        for (int i = list.Count() - 1; i >= 0; --i) {
            // Tested before Cancelled, so a printer abort wins when both hold.
            if (target.Aborted()) return TPrintOutcome::PrinterAborted;
            if (target.Cancelled()) return TPrintOutcome::Cancelled;
            const TPrintedImage* entry = list.Items(i);
            if (!entry) continue;
            target.ShowImageName(entry->Name);
            const TBox box = PrintBox(*entry, printer);
            target.DrawImage(*entry, box);
            if (!entry->Title.empty()) {
                int width = 0, height = 0;
                target.MeasureText(entry->Title, width, height);
                target.DrawText(entry->Title, TitleBox(box, width, height));
            }
        }
    }
    // Catches a stop that came during the last image or title.
    if (target.Aborted()) return TPrintOutcome::PrinterAborted;
    return target.Cancelled() ? TPrintOutcome::Cancelled : TPrintOutcome::Finished;
}
