#pragma once
// The screen and the look the built-in examples are recorded and checked with: one offscreen
// screen of 1024 x 768, the Fusion style and a fixed font, so that every control lies where it
// lay when the examples were made.
#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

inline constexpr int kExampleScreenWidth = 1024;
inline constexpr int kExampleScreenHeight = 768;

// Before the application is made: the offscreen platform with that screen (unless another
// platform was asked for).
inline void UseExampleScreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string file = (folder / "tintwise-example-screen.json").string();
    // Written beside it and renamed into place: test programs running side by side read a
    // whole file, never one half written.
    const std::string part =
        (folder / ("tintwise-example-screen." + std::to_string(getpid()) + ".part")).string();
    if (FILE* f = std::fopen(part.c_str(), "w")) {
        std::fprintf(f,
                     "{\"screens\": [{\"name\": \"examples\", \"x\": 0, \"y\": 0, \"width\": %d, "
                     "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n",
                     kExampleScreenWidth, kExampleScreenHeight);
        std::fclose(f);
        std::error_code error;
        std::filesystem::rename(part, file, error);
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.c_str());
}

// After the application is made.
inline void UseExampleLook() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
}
