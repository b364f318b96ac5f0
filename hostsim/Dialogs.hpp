// What the host's menus and dialogs do with the user's keys, and scripts of
// answers that play the user in tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Recorder.hpp"

namespace hostsim {

// Text typed into a masked field: a '9' of the mask takes a digit or a blank,
// any other mask character stands as it is; rejected keys are dropped, and
// the field is the mask's width, blanks filling the rest.
std::string ApplyMask(const std::string& mask, const std::string& typed);
// The Unicode host's mask letters: X any character, 9 a digit, # a digit, blank
// or '-', N a digit or blank, A a letter, H a hex digit; the field is in
// overtype, the mask's width, untyped positions blank. UTF-8 in and out.
std::string ApplyUnicodeMask(const std::string& mask, const std::string& typed);

// Closing a dialog with Enter in a field: the Unicode host closes it with its
// first enabled default button, else the focused item.
constexpr int kEnterKey = -2;

// One showing of a dialog: what the user types into its first edit field
// (replacing what it held), and the item that closes it (-1: Esc).
struct DialogAnswer {
    bool types = false;
    std::string typed;
    int closeWith = -1;
};
DialogAnswer Typing(std::string typed, int closeWith);
DialogAnswer Closing(int closeWith);

// Answers in order; once they run out, every menu or dialog is left with Esc.
class AnswerScript {
  public:
    void Menus(std::vector<int> answers) { menus_.assign(answers.begin(), answers.end()); }
    void Dialogs(std::vector<DialogAnswer> answers) {
        dialogs_.assign(answers.begin(), answers.end());
    }
    int AnswerMenu();
    // The next dialog answer; Esc once they run out.
    DialogAnswer NextDialog();
    int AnswerDialog(const DialogCall& call, FarDialogItem* items, int count);
    bool Exhausted() const { return menus_.empty() && dialogs_.empty(); }

  private:
    std::deque<int> menus_;
    std::deque<DialogAnswer> dialogs_;
};

}  // namespace hostsim
