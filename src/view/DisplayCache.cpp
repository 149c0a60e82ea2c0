/*
 * Keeps rendered, colour-converted tiles of pictures in a map and hands the visible ones to a
 * paint callback. Paint looks up each tile under the area, has Render fill the new ones in
 * parallel, passes them on in row order and then lets Trim drop those used longest ago. A new
 * screen profile reaches a cache only at its next SetPictureProfile call, which compares both
 * profiles with its own copies and empties the map when either differs.
 */
#include "view/DisplayCache.h"

#include "base/ParallelRows.h"
#include "view/ViewRender.h"

#include <algorithm>

namespace {
TIccBytes& ScreenProfileSlot() {
    static TIccBytes profile;
    return profile;
}
} // namespace

const TIccBytes& ScreenProfile() {
    return ScreenProfileSlot();
}

void SetScreenProfile(TIccBytes profile) {
    ScreenProfileSlot() = std::move(profile);
}

std::unique_ptr<TColorTransform> MakeDisplayTransform(const TIccBytes& picture,
                                                      TPixelLayout layout) {
    const bool pictureSrgb = CheckProfile(picture) == TProfileCheck::Srgb;
    const bool screenSrgb = CheckProfile(ScreenProfile()) == TProfileCheck::Srgb;
    if (pictureSrgb && screenSrgb) return nullptr;
    auto transform = std::make_unique<TColorTransform>(
        pictureSrgb ? TIccBytes{} : picture, screenSrgb ? TIccBytes{} : ScreenProfile(), layout);
    if (!transform->Valid()) return nullptr;
    return transform;
}

void TDisplayCache::SetPictureProfile(const TIccBytes& profile) {
    // Returning early keeps the tiles, so repeated calls with the same profiles cost no new
    // rendering.
    if (profilesSet_ && profile == pictureProfile_ && ScreenProfile() == screenProfile_) return;
    pictureProfile_ = profile;
    screenProfile_ = ScreenProfile();
    profilesSet_ = true;
    transform_.reset();
    Clear();
    transform_ = MakeDisplayTransform(pictureProfile_, TPixelLayout::Bgra8);
}

void TDisplayCache::Clear() {
    tiles_.clear();
}

// Several calls can run at once, so it writes to nothing but its own tile. Drawn can exceed Area:
// at 3:1 an Area from 0 to 512 in a larger picture gives a Drawn from 0 to 513, and Stride follows
// Drawn.
void TDisplayCache::Render(const TDIBImage& image, int scale, TDisplayTile& tile) const {
    const TPaintPlan plan = PlanPaint(tile.Area, scale, image.Width(), image.Height());
    tile.Drawn = plan.Destination;
    tile.Stride = std::max(0, plan.Destination.Width());
    tile.Pixels.assign(size_t(tile.Stride) * size_t(std::max(0, plan.Destination.Height())), 0);
    if (plan.Empty()) return;
    RenderView(image, plan, tile.Pixels.data(), tile.Stride);
    if (transform_) {
        auto* bytes = reinterpret_cast<uint8_t*>(tile.Pixels.data());
        transform_->Rows(bytes, std::ptrdiff_t(tile.Stride) * 4, bytes,
                         std::ptrdiff_t(tile.Stride) * 4, tile.Stride, plan.Destination.Height());
    }
}

void TDisplayCache::Paint(const TDIBImage& image, int scale, TZoomRect area,
                          const std::function<void(const TDisplayTile&)>& paint) {
    area.Left = std::max(area.Left, 0);
    area.Top = std::max(area.Top, 0);
    area.Right = std::min(area.Right, ScaledLength(image.Width(), scale));
    area.Bottom = std::min(area.Bottom, ScaledLength(image.Height(), scale));
    if (area.Right <= area.Left || area.Bottom <= area.Top) return;
    std::vector<TDisplayTile*> visible, missing;
    for (int row = area.Top / kTileSize; row * kTileSize < area.Bottom; ++row)
        for (int column = area.Left / kTileSize; column * kTileSize < area.Right; ++column) {
            // An entry made here has no pixels, which marks it as missing. Map insertions leave
            // other entries where they are, so the collected pointers stay good while the loops
            // add more.
            TDisplayTile& tile = tiles_[TKey{&image, scale, column, row}];
            if (tile.Pixels.empty()) {
                tile.Area = {column * kTileSize, row * kTileSize,
                             std::min((column + 1) * kTileSize, ScaledLength(image.Width(), scale)),
                             std::min((row + 1) * kTileSize, ScaledLength(image.Height(), scale))};
                missing.push_back(&tile);
            }
            visible.push_back(&tile);
        }
    // The missing tiles are made side by side on the threads of ThreadCount(); each is its own
    // block, rendered and transformed alone, so the pixels are the same on any thread count.
    parallel_rows::RunRows(
        std::ptrdiff_t(missing.size()), std::ptrdiff_t(kTileSize) * kTileSize * 4, 1,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            for (std::ptrdiff_t i = begin; i < end; ++i)
                Render(image, scale, *missing[size_t(i)]);
        },
        [](float) { return true; });
    // The callback runs for one tile at a time on the calling thread. It must not clear this
    // cache, or the remaining pointers would dangle.
    for (TDisplayTile* tile : visible) {
        tile->LastUse = ++uses_;
        paint(*tile);
    }
    // Trimming waits until here because one paint may need more than kMaxTiles tiles at once.
    Trim();
}

void TDisplayCache::Trim() {
    if (tiles_.size() <= kMaxTiles) return;
    // The tiles used longest ago go first.
    std::vector<std::pair<uint64_t, TKey>> byUse;
    byUse.reserve(tiles_.size());
    for (const auto& [key, tile] : tiles_)
        byUse.emplace_back(tile.LastUse, key);
    std::sort(byUse.begin(), byUse.end());
    // With 50 tiles the loop erases the first two and stops, as 2 + 48 is not below 50.
    for (size_t i = 0; i + kMaxTiles < byUse.size(); ++i)
        tiles_.erase(byUse[i].second);
}
