#pragma once
#include "image/DIBImage.h"

#include <QByteArray>
#include <memory>
#include <string>

// PNG (read through libpng, written through Qt's writer) and WebP (read through libwebp),
// registered with the core's format list at start.
void RegisterQtImageFormats();

// The image as PNG bytes (lossless, with its resolution); empty on failure.
QByteArray EncodePng(const TDIBImage& image);

// The program's entry for writing PNG, with one message naming the file on failure.
bool SavePng(const std::string& fileName, const TDIBImage& image);
