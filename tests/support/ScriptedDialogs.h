#pragma once
#include "base/UserDialogs.h"

#include <deque>
#include <string>
#include <vector>

// Records every message and answers questions from a script; installs itself for its lifetime.
class ScriptedDialogs : public UserDialogs {
  public:
    struct Message {
        std::string kind; // "Error", "Warning", "Information", "Question", "Warning question"
        std::string text;
    };
    std::vector<Message> messages;
    std::deque<bool> yesNoAnswers;           // next answers to AskYesNo; "No" when empty
    std::deque<int> jpegQualityAnswers;      // next qualities chosen; Cancel when empty or negative
    std::deque<TAnswer> yesNoCancelAnswers;  // Cancel when empty
    std::deque<std::string> fileNameAnswers; // next names chosen in a file dialog; "" cancels
    std::vector<std::string> dialogFolders;  // the folder each file dialog started in

    ScriptedDialogs() : previous_(SetUserDialogs(this)) {}
    ~ScriptedDialogs() override { SetUserDialogs(previous_); }

    void ShowError(const std::string& text) override { messages.push_back({"Error", text}); }
    void ShowWarning(const std::string& text) override { messages.push_back({"Warning", text}); }
    void ShowInformation(const std::string& text) override {
        messages.push_back({"Information", text});
    }
    bool AskYesNo(const std::string& text) override {
        messages.push_back({"Question", text});
        if (yesNoAnswers.empty()) return false;
        bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    // Answered from yesNoAnswers like AskYesNo; recorded as a "Warning question".
    bool AskWarningYesNo(const std::string& text) override {
        messages.push_back({"Warning question", text});
        if (yesNoAnswers.empty()) return false;
        bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    bool AskJpegQuality(uint8_t& quality) override {
        if (jpegQualityAnswers.empty() || jpegQualityAnswers.front() < 0) return false;
        quality = uint8_t(jpegQualityAnswers.front());
        jpegQualityAnswers.pop_front();
        return true;
    }
    TAnswer AskYesNoCancel(const std::string& title, const std::string& text) override {
        messages.push_back({"Question", title + ": " + text});
        if (yesNoCancelAnswers.empty()) return TAnswer::Cancel;
        TAnswer answer = yesNoCancelAnswers.front();
        yesNoCancelAnswers.pop_front();
        return answer;
    }
    bool AskOpenImageName(const std::string& folder, int&, std::string& fileName) override {
        return NextFileName(folder, fileName);
    }
    bool AskSaveImageName(const std::string& folder, int&, std::string& fileName) override {
        return NextFileName(folder, fileName);
    }
    bool AskCollectionName(bool, const std::string& folder, std::string& fileName) override {
        return NextFileName(folder, fileName);
    }
    // The text of the only message, or "" when there were none or several.
    std::string OnlyMessage() const { return messages.size() == 1 ? messages[0].text : ""; }

  private:
    bool NextFileName(const std::string& folder, std::string& fileName) {
        dialogFolders.push_back(folder);
        if (fileNameAnswers.empty()) return false;
        fileName = fileNameAnswers.front();
        fileNameAnswers.pop_front();
        return !fileName.empty();
    }
    UserDialogs* previous_;
};
