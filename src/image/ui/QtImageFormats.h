#pragma once
#include "image/DIBImage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

// PNG (read through libpng, written through Qt's writer) and WebP (read through Qt, where
// Debian's Qt image plug-ins provide it), registered with the core's format list at start.
void RegisterQtImageFormats();

// Reads bytes of the given Qt format ("webp") into a 24-bit image: 8 and 16 bits, gray, palette
// and alpha (laid over white), resolution kept. Only that format's plug-in sees the bytes; content
// of another kind is refused naming both. Sizes whose decoded picture (4 bytes per pixel) or
// image exceeds `maxImageBytes` are refused with the size before Qt decodes. False with `reason`
// on failure; `converted` tells whether 16-bit samples or alpha were given up.
bool DecodeQtImage(const QByteArray& bytes, const QByteArray& format,
                   std::unique_ptr<TDIBImage>& image, QString& reason, bool& converted,
                   int64_t maxImageBytes = kMaxImageBytes);
// The image as PNG bytes (lossless, with its resolution); empty on failure.
QByteArray EncodePng(const TDIBImage& image);

// The program's entries, with one message naming the file on failure.
bool LoadQtImage(const std::string& fileName, const QByteArray& format,
                 std::unique_ptr<TDIBImage>& image);
bool SavePng(const std::string& fileName, const TDIBImage& image);
