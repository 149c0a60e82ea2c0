#pragma once
#include "image/DIBImage.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

// PNG (read and write) and WebP (read, where Debian's Qt image plug-ins provide it) through Qt's
// image reader and writer, registered with the core's format list by the program at start.
void RegisterQtImageFormats();

// Reads an image Qt knows from bytes into a 24-bit image: 8 and 16 bits, gray, palette and alpha
// (laid over white), resolution kept. Sizes above `maxImageBytes` are refused before Qt decodes.
// False with `reason` on failure; `converted` tells whether 16-bit samples or alpha were given up.
bool DecodeQtImage(const QByteArray& bytes, std::unique_ptr<TDIBImage>& image, QString& reason,
                   bool& converted, int64_t maxImageBytes = kMaxImageBytes);
// The image as PNG bytes (lossless, with its resolution); empty on failure.
QByteArray EncodePng(const TDIBImage& image);

// The program's entries, with one message naming the file on failure.
bool LoadQtImage(const std::string& fileName, std::unique_ptr<TDIBImage>& image);
bool SavePng(const std::string& fileName, const TDIBImage& image);
