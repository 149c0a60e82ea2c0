#pragma once
#include "base/Configuration.h"
#include "document/Workspace.h"

#include <memory>
#include <string>
#include <vector>

// A workspace without a frame, for command classes tested on their own: it keeps the documents
// opened through it, counts the tools selected and the busy state, and has no dialog parent.
class TestWorkspace : public TWorkspace {
  public:
    TProgramConfiguration Config{};
    std::vector<std::shared_ptr<TImageDocument>> Opened;
    std::vector<int> ToolsSelected;
    std::vector<bool> BusyChanges;
    int Tool = 0;

    std::shared_ptr<TImageDocument> ActiveDocument() override {
        return Opened.empty() ? nullptr : Opened.back();
    }
    std::vector<std::shared_ptr<TImageDocument>> Documents() override { return Opened; }
    std::shared_ptr<TImageDocument> OpenNewDocument(std::unique_ptr<TDIBImage> image) override {
        Opened.push_back(std::make_shared<TImageDocument>(std::move(image), NextNewImageName()));
        return Opened.back();
    }
    std::string NextNewImageName() override { return "New " + std::to_string(names_++); }
    TProgramConfiguration& Configuration() override { return Config; }
    QWidget* DialogParent() override { return nullptr; }
    void ShowHelp(int) override {}
    int CurrentTool() override { return Tool; }
    void SelectTool(int kind) override {
        Tool = kind;
        ToolsSelected.push_back(kind);
    }

  protected:
    void BusyChanged(bool busy) override { BusyChanges.push_back(busy); }

  private:
    int names_ = 0;
};
