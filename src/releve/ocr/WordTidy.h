#pragma once

#include "releve/Words.h"

#include <vector>

namespace ravelune::releve::ocr {

// The recogniser's habitual confusions on statements, undone word by word: a table's rule read as
// "|" beside a value, "(" read "{", a plate's final "J" read "]", and the typography the text
// layer of a PDF keeps apart ("2024 :", "50 %") where the recogniser joined it, so that both
// sources give the later stages the same words. `words` in reading order.
std::vector<Word> tidyRecognisedWords(std::vector<Word> words);

} // namespace ravelune::releve::ocr
