#pragma once
#include "image/DIBImage.h"

#include <QImage>
#include <memory>

// The image as a QImage (a copy, top row first), for programs that paste images.
QImage ToQImage(const TDIBImage& image);
// A 24-bit image from any QImage, transparency laid over white; null when memory is short.
std::unique_ptr<TDIBImage> FromQImage(const QImage& picture);
