#pragma once
#include "base/Configuration.h"

#include <QPageLayout>
#include <QPrinter>
#include <memory>
#include <string>

// A printer writing a PDF at 600 dpi on A4 with quarter-inch margins, as the program uses when
// no printer is installed.
inline std::unique_ptr<QPrinter> MakePdfPrinter(const std::string& fileName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(600);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter));
    printer->setOutputFileName(QString::fromStdString(fileName));
    return printer;
}

inline TProgramConfiguration PrintConfiguration() {
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    config.PrintFontSize = 14;
    config.PrintFontColor = 0; // black
    return config;
}
