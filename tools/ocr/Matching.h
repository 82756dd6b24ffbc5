#pragma once

#include "releve/Words.h"

#include <vector>

namespace ravelune::releve::ocrcheck {

// How the words read from a picture compare with the words the page really holds (its text
// layer), matched by position: a true word is found when a word read over it has its text.
struct Score {
    int trueWords = 0;
    int found = 0;
    int trueCharacters = 0;
    int characterErrors = 0;
    // Words that hold a digit: dates, plates, coefficients, percentages.
    int trueNumeric = 0;
    int foundNumeric = 0;

    void add(const Score& other);
    double recall() const { return trueWords ? double(found) / trueWords : 0; }
    double numericRecall() const { return trueNumeric ? double(foundNumeric) / trueNumeric : 0; }
    double characterErrorRate() const {
        return trueCharacters ? double(characterErrors) / trueCharacters : 0;
    }
};

Score compare(const std::vector<Word>& truth, const std::vector<Word>& read,
              std::vector<std::pair<QString, QString>>* misses = nullptr);

} // namespace ravelune::releve::ocrcheck
