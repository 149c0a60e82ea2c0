#pragma once
#include <string>
#include <vector>

class QWidget;
class TDIBImage;
struct TProgramConfiguration;

// What the print commands need of the main window.
class TPrintHost {
  public:
    struct TOpenImage {
        std::string FileName; // the window's file name (a folder is dropped for the list)
        const TDIBImage* Image = nullptr;
    };

    virtual ~TPrintHost() = default;
    virtual QWidget* ParentWidget() = 0;
    virtual TProgramConfiguration& Configuration() = 0;
    // The images of the image windows in the frame's window order, the active one first; only
    // the active one when activeOnly. Empty when the active child is no image window.
    virtual std::vector<TOpenImage> OpenImages(bool activeOnly) = 0;
    // Where the used areas are kept: "Tintwise.prn" beside the configuration file.
    virtual std::string PageFillingFile() = 0;
    virtual void ShowHelp(int topic) = 0;
};
