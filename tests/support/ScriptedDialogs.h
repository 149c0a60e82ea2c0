#pragma once
#include "app/UserDialogs.h"

#include <deque>
#include <string>
#include <vector>

// Records every message and answers questions from a script; installs itself for its lifetime.
class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        std::string kind; // "Error", "Warning", "Information", "Question"
        std::string text;
    };
    std::vector<Message> messages;
    std::deque<bool> yesNoAnswers;        // next answers to AskYesNo; "No" when empty
    std::deque<int> jpegQualityAnswers;   // next qualities chosen; Cancel when empty or negative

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
    bool AskJpegQuality(uint8_t& quality) override {
        if (jpegQualityAnswers.empty() || jpegQualityAnswers.front() < 0) return false;
        quality = uint8_t(jpegQualityAnswers.front());
        jpegQualityAnswers.pop_front();
        return true;
    }
    // The text of the only message, or "" when there were none or several.
    std::string OnlyMessage() const { return messages.size() == 1 ? messages[0].text : ""; }

private:
    UserDialogs* previous_;
};
