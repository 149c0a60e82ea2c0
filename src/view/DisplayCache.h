#pragma once
#include "image/ColorProfile.h"
#include "image/DIBImage.h"
#include "view/ZoomGeometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

// The screen's colour profile, process-wide (ICC bytes; empty for sRGB). Set on the UI thread at
// start and when the options change, while nothing paints.
const TIccBytes& ScreenProfile();
void SetScreenProfile(TIccBytes profile);

// The transform from a picture's profile to the screen's; null when none is needed (both are
// sRGB) or the picture's profile cannot be used (it is then shown as sRGB).
std::unique_ptr<TColorTransform> MakeDisplayTransform(const TIccBytes& picture,
                                                      TPixelLayout layout);

// One tile of a picture as the screen shows it: 32-bit pixels (0xFFRRGGBB) of the scaled
// rectangle Drawn, which covers the tile's own rectangle Area (it may reach past it where whole
// image pixels at n:1 do not fit the tile's edges).
struct TDisplayTile {
    TZoomRect Area;
    TZoomRect Drawn;
    std::vector<uint32_t> Pixels;
    int Stride = 0; // pixels per row
    uint64_t LastUse = 0;
};

// Display-ready tiles of the pictures one window shows, in the screen's colours: a repaint of
// what was painted before only copies them, and a changed part renders (and transforms) only
// its own tiles. Pictures are told apart by their address and scale; Clear when pixels change
// in place. Painting stays on the UI thread.
class TDisplayCache {
  public:
    static constexpr int kTileSize = 512;
    static constexpr size_t kMaxTiles = 48; // about 48 MB

    // The picture's profile; the screen's is ScreenProfile(). No transform is made when both
    // are sRGB, or for a profile that cannot be used (shown as sRGB).
    void SetPictureProfile(const TIccBytes& profile);
    // Whether painting goes through a colour transform.
    bool Transforms() const { return transform_ != nullptr; }
    // Forgets every tile (the pixels changed).
    void Clear();
    // Calls `paint` for every tile that covers part of `area` (scaled coordinates) of `image`
    // at `scale`, rendering the tiles not kept yet.
    void Paint(const TDIBImage& image, int scale, TZoomRect area,
               const std::function<void(const TDisplayTile&)>& paint);
    size_t TileCount() const { return tiles_.size(); }

  private:
    using TKey = std::tuple<const TDIBImage*, int, int, int>; // image, scale, column, row
    void Render(const TDIBImage& image, int scale, TDisplayTile& tile) const;
    void Trim();

    std::map<TKey, TDisplayTile> tiles_;
    std::unique_ptr<TColorTransform> transform_;
    TIccBytes pictureProfile_;
    TIccBytes screenProfile_;
    bool profilesSet_ = false;
    uint64_t uses_ = 0;
};
