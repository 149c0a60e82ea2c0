/*
 * Finds SANE options by name and reads or sets them through their descriptors. FindOption turns a
 * name into an option number, the descriptor's type and size decide how the value is handled, and
 * control_option moves it. Numbers are doubles on the caller's side, and fixed-point words are
 * converted in both directions. The library pointer is dereferenced unchecked, so everything here
 * except ContainsNoCase needs a loaded library.
 */
#include "scan/SaneOptions.h"

#include "scan/SaneLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {
const TSaneLibrary& Sane() {
    return *SaneLibrary();
}

// Leaves the number in `option` for the caller's control_option call. The size is in bytes, so
// requiring 4 guarantees room for at least one word.
const SANE_Option_Descriptor* NumberOption(SANE_Handle h, const char* name, int& option) {
    option = FindOption(h, name);
    const SANE_Option_Descriptor* d =
        option < 0 ? nullptr : Sane().get_option_descriptor(h, option);
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < 4)
        return nullptr;
    return d;
}

// SANE's fixed point has 16 fraction bits: the word 98304 becomes 98304 / 65536 = 1.5.
double FromWord(const SANE_Option_Descriptor* d, SANE_Word w) {
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}
} // namespace

bool ContainsNoCase(const std::string& text, const char* part) {
    std::string a = text, b = part;
    // The cast matters for bytes above 127: where char is signed they would reach tolower as
    // negative numbers, which is undefined.
    for (char& c : a)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

int FindOption(SANE_Handle h, const char* name) {
    // Option 0 holds the option count in SANE, so the search starts at 1 and ends at the first
    // null descriptor. Inactive options are passed over, so setting one option can change whether
    // another is found.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = Sane().get_option_descriptor(h, i);
        if (!d) return -1;
        if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
    }
}

std::vector<std::string> StringChoices(SANE_Handle h, int option) {
    std::vector<std::string> choices;
    const SANE_Option_Descriptor* d = Sane().get_option_descriptor(h, option);
    if (d && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
            choices.push_back(*s);
    return choices;
}

std::string GetString(SANE_Handle h, int option) {
    const SANE_Option_Descriptor* d = Sane().get_option_descriptor(h, option);
    if (!d || d->type != SANE_TYPE_STRING || d->size <= 0) return {};
    // The extra zero byte ends the text even if the value fills the option's whole size.
    std::vector<char> value(size_t(d->size) + 1, '\0');
    if (Sane().control_option(h, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return {};
    return value.data();
}

void SetStringOption(SANE_Handle h, const char* name, const std::string& wanted,
                     const char* alsoAccepted) {
    int option = FindOption(h, name);
    if (option < 0) return;
    std::vector<std::string> choices = StringChoices(h, option);
    auto it = std::find(choices.begin(), choices.end(), wanted);
    // The looser match is tried only when no choice equals `wanted`. With the choices "Gray" and
    // "24bit Color", wanting "Color" and also accepting "color" picks "24bit Color".
    if (it == choices.end() && alsoAccepted)
        it = std::find_if(choices.begin(), choices.end(),
                          [&](const std::string& c) { return ContainsNoCase(c, alsoAccepted); });
    std::string value = it != choices.end() ? *it : wanted;
    // The device refusing keeps its own value; the frame check afterwards says what came of it.
    Sane().control_option(h, option, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

void SetIntOption(SANE_Handle h, const char* name, SANE_Int value) {
    int option = FindOption(h, name);
    const SANE_Option_Descriptor* d =
        option < 0 ? nullptr : Sane().get_option_descriptor(h, option);
    // Only single-word options pass, because the call hands over the address of one value and a
    // vector option would read beyond it.
    if (!d || d->type != SANE_TYPE_INT || d->size != sizeof(SANE_Word)) return;
    Sane().control_option(h, option, SANE_ACTION_SET_VALUE, &value, nullptr);
}

double GetNumber(SANE_Handle h, const char* name) {
    int option = FindOption(h, name);
    const SANE_Option_Descriptor* d =
        option < 0 ? nullptr : Sane().get_option_descriptor(h, option);
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size < 4) return 0;
    // The buffer must hold the whole option although only the first word is used. Dividing rounds
    // down, so one word is added: 12 bytes give 4 words.
    std::vector<SANE_Word> value(size_t(d->size) / sizeof(SANE_Word) + 1);
    if (Sane().control_option(h, option, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD)
        return 0;
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(value[0]) : double(value[0]);
}

bool SetNumber(SANE_Handle h, const char* name, double value) {
    int option;
    const SANE_Option_Descriptor* d = NumberOption(h, name, option);
    // The limit comes from the 16 integer bits of a fixed-point word and applies to integer
    // options as well; 40000 is refused before any conversion could overflow.
    if (!d || !std::isfinite(value) || std::fabs(value) > 32767) return false;
    // A list of values (several for a vector option) takes the same value in every place.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word),
                                 d->type == SANE_TYPE_FIXED ? SANE_FIX(value)
                                                            : SANE_Word(std::lround(value)));
    return Sane().control_option(h, option, SANE_ACTION_SET_VALUE, words.data(), nullptr) ==
           SANE_STATUS_GOOD;
}

TNumberChoices NumberChoices(SANE_Handle h, const char* name) {
    TNumberChoices choices;
    int option;
    const SANE_Option_Descriptor* d = NumberOption(h, name, option);
    // A read-only option is reported as not present, since there is nothing to choose.
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap)) return choices;
    choices.Present = true;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The first word is the number of values that follow.
        const SANE_Word* list = d->constraint.word_list;
        // The bound is inclusive because the count sits in front: {3, 75, 150, 300} yields entries
        // 1 to 3.
        for (SANE_Word i = 1; i <= list[0]; ++i)
            choices.List.push_back(FromWord(d, list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        choices.Min = FromWord(d, d->constraint.range->min);
        choices.Max = FromWord(d, d->constraint.range->max);
        choices.Step = FromWord(d, d->constraint.range->quant);
    } else {
        choices.Present = false; // no stated limits: nothing to offer
    }
    return choices;
}
