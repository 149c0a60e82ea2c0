/*
 * Copies the region and area lists into the plain records the analysis reads, skipping null
 * entries; the image is only pointed to and must outlive the result.
 */
#include "correction/ReferenceAnalysis.h"
#include "regions/RefRegionList.h"

TReferenceInput ReferenceInputOf(const TDIBImage& image, TRefRegionList* regions,
                                 const TRefRegionList* areas) {
    TReferenceInput input;
    input.Image = &image;
    if (regions) {
        // Grouping changes the caller's list and must come first, because the loop copies each
        // region's Group.
        regions->GroupByColor(rkColorRegion);
        for (int i = 0; i < regions->Count(); ++i)
            if (const TRefRegion* r = regions->Items(i))
                input.Regions.push_back({r->Kind, r->Rect, r->Group,
                                         MakeColor(uint8_t(r->Color), uint8_t(r->Color >> 8),
                                                   uint8_t(r->Color >> 16))});
    }
    if (areas)
        for (int i = 0; i < areas->Count(); ++i)
            if (const TRefRegion* r = areas->Items(i))
                input.Areas.push_back({r->Kind, r->Rect, 0, {}});
    return input;
}
